// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/CallbackImpl.h"

namespace WBA
{

CallbackImpl::CallbackImpl(CefRefPtr<CefCallback> callback)
    : m_callback(std::move(callback))
{
}

void CallbackImpl::Cancel()
{
    m_callback->Cancel();
}

void CallbackImpl::Continue()
{
    m_callback->Continue();
}

} // namespace WBA
