// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

namespace WBA
{

/** A native window identifier (an X11 window id here). */
using NativeWindow = std::uintptr_t;

/** Holder of one native window handle, null when made. */
class WindowHandle
{
public:
    virtual ~WindowHandle() = default;
    /** Stores the native window handle. */
    virtual void SetHandle(NativeWindow handle) = 0;
    /** The stored native window handle. */
    virtual NativeWindow GetHandle() = 0;
};

} // namespace WBA
