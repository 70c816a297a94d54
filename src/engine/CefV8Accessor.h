// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefV8Value;

/** The application's side of accessor properties of an object; renderer thread. */
class CEF_EXPORT CefV8Accessor : public virtual CefBase
{
public:
    /** True when handled: retval is the property's value, or a non-empty exception is thrown. */
    virtual bool Get(
        const CefString& name, CefRefPtr<CefV8Value> object, CefRefPtr<CefV8Value>& retval, CefString& exception)
        = 0;
    virtual bool Set(
        const CefString& name, CefRefPtr<CefV8Value> object, CefRefPtr<CefV8Value> value, CefString& exception)
        = 0;
};
