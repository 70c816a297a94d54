// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "cefview/V8ContextHolder.h"
#include "engine/CefV8Accessor.h"
#include "engine/CefV8Handler.h"
#include "engine/CefV8Value.h"
#include "wba/JsObject.h"

namespace WBA
{

/** A host object as pages see it: its functions and properties call the host; renderer thread. */
class JsObjectFromWbaJsObject : public CefV8Accessor, public CefV8Handler
{
public:
    JsObjectFromWbaJsObject(std::shared_ptr<JsObject> object, std::shared_ptr<V8ContextHolder> holder);

    /**
     * A new page object over object with one member per entry of its GetMembers: functions and
     * accessor properties; other kinds are skipped. Null outside a context.
     */
    static CefRefPtr<CefV8Value> createPageObject(
        std::shared_ptr<JsObject> object, const std::shared_ptr<V8ContextHolder>& holder);

    bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
        CefRefPtr<CefV8Value>& retval, CefString& exception) override;
    bool Get(const CefString& name, CefRefPtr<CefV8Value> object, CefRefPtr<CefV8Value>& retval,
        CefString& exception) override;
    bool Set(const CefString& name, CefRefPtr<CefV8Value> object, CefRefPtr<CefV8Value> value,
        CefString& exception) override;

private:
    std::shared_ptr<JsObject> m_object;
    std::shared_ptr<V8ContextHolder> m_holder;
};

} // namespace WBA
