// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A notification area for tests on a display without a desktop: owns the system tray selection
// of the screen of DISPLAY, announces itself with a MANAGER client message so docking programs
// find it, prints "tray ready" and embeds the icons that ask to dock until it is ended (the
// selection goes with it).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace
{
// In a _NET_SYSTEM_TRAY_OPCODE message, data32[1] holds the request and data32[2] holds the icon
// window; only a dock request is handled.
constexpr uint32_t kRequestDock = 0;
// Each icon gets a square of this side, and the tray window is made eight icons wide.
constexpr uint16_t kIconSize = 24;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so the atom is created when it is missing; a failed reply yields
    // XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}
} // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "X11TrayHost: no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;

    const xcb_window_t tray = xcb_generate_id(connection);
    // The value list must follow the bit order of the mask: the background pixel comes before the
    // event mask.
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, tray, screen->root, 0, 0, 8 * kIconSize, kIconSize, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection, tray);

    // The selection is per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const xcb_atom_t selection = atom(connection, selectionName.c_str());
    const xcb_atom_t opcode = atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t manager = atom(connection, "MANAGER");
    xcb_set_selection_owner(connection, tray, selection, XCB_CURRENT_TIME);

    // The MANAGER message carries the time, the selection atom and the owner window, so clients
    // already waiting for a tray learn that one exists.
    xcb_client_message_event_t announce = {};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = tray;
    xcb_send_event(
        connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
    // The round trip makes sure the server has handled the ownership and the announcement before
    // "tray ready" is printed.
    xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(sync);
    std::printf("tray ready\n");
    std::fflush(stdout);

    // This is the x offset for the next docked icon: 0, then 24, 48 and so on.
    int16_t next = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // Masking with 0x7f drops the sent-event bit, because dock requests arrive through
        // SendEvent.
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == opcode && message->data.data32[1] == kRequestDock) {
                const auto icon = static_cast<xcb_window_t>(message->data.data32[2]);
                xcb_reparent_window(connection, icon, tray, next, 0);
                const uint32_t size[] = {kIconSize, kIconSize};
                xcb_configure_window(connection, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                xcb_map_window(connection, icon);
                // The flush is needed because the loop next blocks in xcb_wait_for_event, which
                // would otherwise leave these requests unsent.
                xcb_flush(connection);
                next = static_cast<int16_t>(next + kIconSize);
            }
        }
        std::free(event);
    }
    // The loop ends only when xcb_wait_for_event returns null, which happens once the connection
    // fails.
    return 0;
}
