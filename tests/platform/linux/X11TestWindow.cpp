// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A window of another process for the foreground-window tests: made on the display of DISPLAY,
// it prints "window <id>" once the server knows it and lives until its standard input closes.
//   X11TestWindow [--size WxH|screen] [--at X,Y] [--class NAME] [--desktop]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <xcb/xcb.h>

namespace
{
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    std::string size = "screen";
    std::string className = "X11TestWindow";
    bool desktop = false;
    int x = 0;
    int y = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size" && i + 1 < argc) {
            size = argv[++i];
        } else if (argument == "--at" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d,%d", &x, &y) != 2) {
                std::fprintf(stderr, "X11TestWindow: bad position %s\n", argv[i]);
                return 2;
            }
        } else if (argument == "--class" && i + 1 < argc) {
            className = argv[++i];
        } else if (argument == "--desktop") {
            desktop = true;
        } else {
            std::fprintf(stderr, "X11TestWindow: unknown argument %s\n", argv[i]);
            return 2;
        }
    }

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "X11TestWindow: no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;
    uint16_t width = screen->width_in_pixels;
    uint16_t height = screen->height_in_pixels;
    unsigned requestedWidth = 0;
    unsigned requestedHeight = 0;
    if (size != "screen" && std::sscanf(size.c_str(), "%ux%u", &requestedWidth, &requestedHeight) == 2) {
        width = static_cast<uint16_t>(requestedWidth);
        height = static_cast<uint16_t>(requestedHeight);
    }

    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
        static_cast<int16_t>(y), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // WM_CLASS: the instance name and the class name, each ended by a zero byte.
    std::string wmClass = "x11testwindow";
    wmClass.push_back('\0');
    wmClass += className;
    wmClass.push_back('\0');
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        static_cast<uint32_t>(wmClass.size()), wmClass.data());
    if (desktop) {
        const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
            XCB_ATOM_ATOM, 32, 1, &type);
    }
    xcb_map_window(connection, window);
    // A round trip, so the window exists for every other client once its id is printed.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    std::printf("window %u\n", static_cast<unsigned>(window));
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    xcb_disconnect(connection);
    return 0;
}
