// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/WindowHandle.h"

/** One native window handle (an X11 window id), null at creation. */
class WindowHandleImpl : public WBA::WindowHandle
{
public:
    void SetHandle(WBA::NativeWindow handle) override;
    WBA::NativeWindow GetHandle() override;

private:
    WBA::NativeWindow m_handle = 0;
};
