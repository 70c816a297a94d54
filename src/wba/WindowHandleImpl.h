// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/WindowHandle.h"

namespace WBA
{

/** One native window handle (an X11 window id), null at creation: the window handle of both browser adapters. */
class WindowHandleImpl : public WindowHandle
{
public:
    WindowHandleImpl();
    explicit WindowHandleImpl(NativeWindow handle);

    void SetHandle(NativeWindow handle) override;
    NativeWindow GetHandle() override;

private:
    NativeWindow m_handle = 0;
};

} // namespace WBA
