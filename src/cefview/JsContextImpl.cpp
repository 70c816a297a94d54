// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsContextImpl.h"

namespace WBA
{

JsContextImpl::JsContextImpl(std::shared_ptr<V8ContextHolder> holder)
    : m_holder(std::move(holder))
{
}

bool JsContextImpl::Enter()
{
    return m_holder->enter(m_entered);
}

bool JsContextImpl::Exit()
{
    const CefRefPtr<CefV8Context> entered = std::move(m_entered);
    m_entered = nullptr;
    return m_holder->exit(entered);
}

} // namespace WBA
