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
    return m_holder->exit(m_entered);
}

} // namespace WBA
