// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefV8Value;

/** The application's side of a page function made with CefV8Value::CreateFunction; renderer thread. */
class CEF_EXPORT CefV8Handler : public virtual CefBase
{
public:
    using CefV8ValueList = std::vector<CefRefPtr<CefV8Value>>;

    /** True when handled: retval is what the page gets, or a non-empty exception is thrown. */
    virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
        CefRefPtr<CefV8Value>& retval, CefString& exception)
        = 0;
};
