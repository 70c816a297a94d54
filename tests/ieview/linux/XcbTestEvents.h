// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <array>
#include <cstdint>

/** xcb events as a host's native event filter would see them, made up for tests. */
class XcbTestEvents
{
public:
    /** The 32 bytes of one event. */
    using Event = std::array<std::uint32_t, 8>;

    static Event keyPress(std::uint32_t window);
    /** Destruction of window, as its parent hears of it. */
    static Event destroyNotify(std::uint32_t window);
    /** The event's type without the sent-event bit. */
    static int typeOf(const void* event);

    static const int kKeyPress;
    static const int kDestroyNotify;
};
