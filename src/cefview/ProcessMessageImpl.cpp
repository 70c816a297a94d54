// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ProcessMessageImpl.h"

#include "cefview/ProcessMessageArguments.h"

namespace WBA
{

ProcessMessageImpl::ProcessMessageImpl(CefRefPtr<CefProcessMessage> message)
    : m_message(std::move(message))
{
}

std::wstring ProcessMessageImpl::GetName()
{
    return m_message->GetName();
}

std::vector<JsValue> ProcessMessageImpl::GetArguments()
{
    std::vector<JsValue> values;
    // One unreadable argument empties the whole result, so a failed read looks the same to the
    // host as a message with no arguments.
    if (!ProcessMessageArguments::read(*m_message->GetArgumentList(), 0, values)) {
        values.clear();
    }
    return values;
}

bool ProcessMessageImpl::SetArguments(const std::vector<JsValue>& arguments)
{
    CefRefPtr<CefListValue> list = m_message->GetArgumentList();
    // Clearing first makes this a replace, not an append; on a false return the list holds only
    // the values before the one that failed.
    list->Clear();
    return ProcessMessageArguments::append(*list, arguments);
}

CefRefPtr<CefProcessMessage> ProcessMessageImpl::message() const
{
    return m_message;
}

} // namespace WBA
