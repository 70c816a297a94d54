// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/WbaJsObjectFromJsObject.h"

#include "cefview/JsExceptionImpl.h"
#include "cefview/JsValueConversion.h"

namespace WBA
{

// m_context is built from m_holder, not from holder, which was moved from; this only works because
// m_holder is declared before m_context.
WbaJsObjectFromJsObject::WbaJsObjectFromJsObject(CefRefPtr<CefV8Value> value, std::shared_ptr<V8ContextHolder> holder)
    : m_value(std::move(value))
    , m_holder(std::move(holder))
    , m_context(m_holder)
{
}

void WbaJsObjectFromJsObject::GetMembers(std::map<std::wstring, JsMemberKind>& /*members*/)
{
}

bool WbaJsObjectFromJsObject::CallFunction(
    const std::wstring& name, const std::vector<JsVariant>& arguments, JsVariant& result)
{
    // Cleared first, so GetLastException reports only an exception from this call and is null
    // after any other failure.
    m_lastException.reset();
    // An empty name calls the wrapped value itself. A missing member gives null, so it fails like
    // a member that is not a function.
    const CefRefPtr<CefV8Value> function
        = name.empty() ? m_value : (m_value->HasValue(name) ? m_value->GetValue(name) : nullptr);
    if (!function || !function->IsFunction()) {
        return false;
    }
    CefV8Value::CefV8ValueList pageArguments;
    // Converting stops at the first argument that will not convert, and the function is not
    // called.
    for (const JsVariant& argument : arguments) {
        CefRefPtr<CefV8Value> page;
        if (!JsValueConversion::fromJsVariant(argument, m_holder, page)) {
            return false;
        }
        pageArguments.push_back(page);
    }
    // The function runs with no receiver object. A null result is the failure sign, and the
    // exception is kept only when the engine reports one.
    const CefRefPtr<CefV8Value> returned = function->ExecuteFunction(nullptr, pageArguments);
    if (!returned) {
        if (function->HasException()) {
            m_lastException = std::make_shared<JsExceptionImpl>(function->GetException());
        }
        return false;
    }
    return JsValueConversion::toJsVariant(returned, m_holder, result);
}

bool WbaJsObjectFromJsObject::GetProperty(const std::wstring& name, JsVariant& value)
{
    // Checked first, so a missing name gives false instead of converting whatever GetValue would
    // return.
    if (!m_value->HasValue(name)) {
        return false;
    }
    const CefRefPtr<CefV8Value> property = m_value->GetValue(name);
    return property && JsValueConversion::toJsVariant(property, m_holder, value);
}

bool WbaJsObjectFromJsObject::SetProperty(const std::wstring& name, const JsVariant& value)
{
    // The value is converted before anything is written, so a failed conversion leaves the page
    // object unchanged.
    CefRefPtr<CefV8Value> page;
    if (!JsValueConversion::fromJsVariant(value, m_holder, page)) {
        return false;
    }
    return m_value->SetValue(name, page, V8_PROPERTY_ATTRIBUTE_NONE);
}

JsContext* WbaJsObjectFromJsObject::GetContext()
{
    return &m_context;
}

std::shared_ptr<JsException> WbaJsObjectFromJsObject::GetLastException()
{
    return m_lastException;
}

CefRefPtr<CefV8Value> WbaJsObjectFromJsObject::value() const
{
    return m_value;
}

const std::shared_ptr<V8ContextHolder>& WbaJsObjectFromJsObject::holder() const
{
    return m_holder;
}

} // namespace WBA
