// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/WindowHandle.h"

/** What the adapter reads of a native message, which is an xcb event here. */
class NativeMessage
{
public:
    /** The window the event is about, 0 for events without one. */
    static WBA::NativeWindow windowOf(const void* nativeMessage);
    /** True for the event that tells a window was destroyed. */
    static bool isDestroy(const void* nativeMessage);
};
