// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/linux/XcbTestEvents.h"

#include <cstring>
#include <xcb/xcb.h>

// The header includes no xcb headers, so the event type values are taken from xcb here.
const int XcbTestEvents::kKeyPress = XCB_KEY_PRESS;
const int XcbTestEvents::kDestroyNotify = XCB_DESTROY_NOTIFY;

namespace
{
template <typename T>
XcbTestEvents::Event eventOf(const T& event)
{
    // Each made-up event has to fit into the 32 bytes of an Event.
    static_assert(sizeof(T) <= sizeof(XcbTestEvents::Event));
    // Zero-initialised, so any bytes past the xcb struct stay 0.
    XcbTestEvents::Event bytes {};
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}
} // namespace

XcbTestEvents::Event XcbTestEvents::keyPress(std::uint32_t window)
{
    xcb_key_press_event_t event {};
    event.response_type = XCB_KEY_PRESS;
    event.event = window;
    return eventOf(event);
}

XcbTestEvents::Event XcbTestEvents::destroyNotify(std::uint32_t window)
{
    xcb_destroy_notify_event_t event {};
    event.response_type = XCB_DESTROY_NOTIFY;
    // The event field holds a fixed value different from window, since the header describes the
    // event as the parent receives it.
    event.event = 1;
    event.window = window;
    return eventOf(event);
}

int XcbTestEvents::typeOf(const void* event)
{
    // Masking with 0x7F drops the sent-event bit, so an event marked as sent still reports its
    // plain type.
    return static_cast<const xcb_generic_event_t*>(event)->response_type & 0x7F;
}
