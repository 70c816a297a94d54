// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "cefview/JsContextImpl.h"
#include "cefview/V8ContextHolder.h"
#include "engine/CefV8Value.h"
#include "wba/JsObject.h"

namespace WBA
{

/** A page object as the host sees it; used on the renderer thread inside its page context. */
class WbaJsObjectFromJsObject : public JsObject
{
public:
    WbaJsObjectFromJsObject(CefRefPtr<CefV8Value> value, std::shared_ptr<V8ContextHolder> holder);

    void GetMembers(std::map<std::wstring, JsMemberKind>& members) override;
    bool CallFunction(const std::wstring& name, const std::vector<JsVariant>& arguments, JsVariant& result) override;
    bool GetProperty(const std::wstring& name, JsVariant& value) override;
    bool SetProperty(const std::wstring& name, const JsVariant& value) override;
    JsContext* GetContext() override;
    std::shared_ptr<JsException> GetLastException() override;

    CefRefPtr<CefV8Value> value() const;
    const std::shared_ptr<V8ContextHolder>& holder() const;

private:
    CefRefPtr<CefV8Value> m_value;
    std::shared_ptr<V8ContextHolder> m_holder;
    JsContextImpl m_context;
    std::shared_ptr<JsException> m_lastException;
};

} // namespace WBA
