// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/messages/linux/NativeMessage.h"

#include <xcb/xcb.h>

namespace
{
constexpr std::uint8_t kSentEventBit = 0x80;

std::uint8_t typeOf(const void* nativeMessage)
{
    // Clearing the high bit of response_type maps an event sent by another client through
    // SendEvent to the same type as a server-generated one.
    return static_cast<std::uint8_t>(
        static_cast<const xcb_generic_event_t*>(nativeMessage)->response_type & ~kSentEventBit);
}
} // namespace

WBA::NativeWindow NativeMessage::windowOf(const void* nativeMessage)
{
    switch (typeOf(nativeMessage)) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        // These share the key event's layout up to the event window.
        return static_cast<const xcb_key_press_event_t*>(nativeMessage)->event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        // Focus events keep their window in the event field.
        return static_cast<const xcb_focus_in_event_t*>(nativeMessage)->event;
    case XCB_EXPOSE:
        return static_cast<const xcb_expose_event_t*>(nativeMessage)->window;
    case XCB_DESTROY_NOTIFY:
        return static_cast<const xcb_destroy_notify_event_t*>(nativeMessage)->window;
    case XCB_UNMAP_NOTIFY:
        return static_cast<const xcb_unmap_notify_event_t*>(nativeMessage)->window;
    case XCB_MAP_NOTIFY:
        return static_cast<const xcb_map_notify_event_t*>(nativeMessage)->window;
    case XCB_CONFIGURE_NOTIFY:
        return static_cast<const xcb_configure_notify_event_t*>(nativeMessage)->window;
    case XCB_PROPERTY_NOTIFY:
        return static_cast<const xcb_property_notify_event_t*>(nativeMessage)->window;
    case XCB_CLIENT_MESSAGE:
        return static_cast<const xcb_client_message_event_t*>(nativeMessage)->window;
    default:
        // Any other event type yields 0. The manager then looks up window 0, which has an entry
        // only if someone added one.
        return 0;
    }
}

bool NativeMessage::isDestroy(const void* nativeMessage)
{
    // This uses the same masked type as windowOf, so a destroy notify sent by another client also
    // ends the window's entry.
    return typeOf(nativeMessage) == XCB_DESTROY_NOTIFY;
}
