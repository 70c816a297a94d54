// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefListValue.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/** A named message with an argument list, sent between the browser and renderer sides. */
class CEF_EXPORT CefProcessMessage : public virtual CefBase
{
public:
    /** A new message with an empty argument list; null for an empty name. */
    static CefRefPtr<CefProcessMessage> Create(const CefString& name);

    CefString GetName() const;
    CefRefPtr<CefListValue> GetArgumentList() const;

private:
    explicit CefProcessMessage(const CefString& name);

    CefString m_name;
    CefRefPtr<CefListValue> m_arguments;
};
