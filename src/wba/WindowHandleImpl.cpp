// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "wba/WindowHandleImpl.h"

namespace WBA
{

WindowHandleImpl::WindowHandleImpl() = default;

WindowHandleImpl::WindowHandleImpl(NativeWindow handle)
    : m_handle(handle)
{
}

void WindowHandleImpl::SetHandle(NativeWindow handle)
{
    m_handle = handle;
}

NativeWindow WindowHandleImpl::GetHandle()
{
    return m_handle;
}

} // namespace WBA
