// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsExceptionImpl.h"

namespace WBA
{

// Every getter below forwards straight to the engine exception held here and caches nothing; the
// constructor does not check it, so it must be non-null.
JsExceptionImpl::JsExceptionImpl(CefRefPtr<CefV8Exception> exception)
    : m_exception(std::move(exception))
{
}

// Columns, positions and the line number come back exactly as the engine reports them, with no
// rebasing.
std::int32_t JsExceptionImpl::GetStartColumn()
{
    return m_exception->GetStartColumn();
}

std::int32_t JsExceptionImpl::GetEndColumn()
{
    return m_exception->GetEndColumn();
}

std::int32_t JsExceptionImpl::GetStartPosition()
{
    return m_exception->GetStartPosition();
}

std::int32_t JsExceptionImpl::GetEndPosition()
{
    return m_exception->GetEndPosition();
}

std::int32_t JsExceptionImpl::GetLineNumber()
{
    return m_exception->GetLineNumber();
}

std::wstring JsExceptionImpl::GetMessage()
{
    return m_exception->GetMessage();
}

std::wstring JsExceptionImpl::GetScriptResourceName()
{
    return m_exception->GetScriptResourceName();
}

std::wstring JsExceptionImpl::GetSourceLine()
{
    return m_exception->GetSourceLine();
}

} // namespace WBA
