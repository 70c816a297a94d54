// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/setup/WindowHandleImpl.h"

void WindowHandleImpl::SetHandle(WBA::NativeWindow handle)
{
    m_handle = handle;
}

WBA::NativeWindow WindowHandleImpl::GetHandle()
{
    return m_handle;
}
