// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefProcessMessage.h"

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name)
{
    // Callers must check for null before using the message.
    if (name.empty()) {
        return nullptr;
    }
    return new CefProcessMessage(name);
}

CefProcessMessage::CefProcessMessage(const CefString& name)
    : m_name(name)
    , m_arguments(CefListValue::Create())
{
}

CefString CefProcessMessage::GetName() const
{
    return m_name;
}

CefRefPtr<CefListValue> CefProcessMessage::GetArgumentList() const
{
    return m_arguments;
}
