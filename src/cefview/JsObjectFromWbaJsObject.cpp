// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsObjectFromWbaJsObject.h"

#include <map>

#include "cefview/JsValueConversion.h"

namespace WBA
{

JsObjectFromWbaJsObject::JsObjectFromWbaJsObject(
    std::shared_ptr<JsObject> object, std::shared_ptr<V8ContextHolder> holder)
    : m_object(std::move(object))
    , m_holder(std::move(holder))
{
}

CefRefPtr<CefV8Value> JsObjectFromWbaJsObject::createPageObject(
    std::shared_ptr<JsObject> object, const std::shared_ptr<V8ContextHolder>& holder)
{
    // One adapter serves as accessor for the properties and handler for all the functions; Execute
    // tells functions apart by name.
    CefRefPtr<JsObjectFromWbaJsObject> adapter = new JsObjectFromWbaJsObject(object, holder);
    CefRefPtr<CefV8Value> page = CefV8Value::CreateObject(adapter);
    if (!page) {
        return nullptr;
    }
    // Members are read once here; members the host object gains later do not appear on this page
    // object.
    std::map<std::wstring, JsMemberKind> members;
    object->GetMembers(members);
    for (const auto& member : members) {
        switch (member.second) {
        case JsMemberKind::Function:
            // Each page function carries the member's name, which is what Execute receives.
            page->SetValue(member.first, CefV8Value::CreateFunction(member.first, adapter), V8_PROPERTY_ATTRIBUTE_NONE);
            break;
        case JsMemberKind::Property:
            // Properties hold no stored value: page reads and writes go to the adapter's Get and
            // Set.
            page->SetValue(member.first, V8_ACCESS_CONTROL_DEFAULT, V8_PROPERTY_ATTRIBUTE_NONE);
            break;
        }
    }
    return page;
}

bool JsObjectFromWbaJsObject::Execute(const CefString& name, CefRefPtr<CefV8Value> /*object*/,
    const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval, CefString& /*exception*/)
{
    // An argument that cannot be converted fails the whole call before the host sees it; false
    // tells the engine the call was not handled.
    std::vector<JsVariant> variants;
    for (const CefRefPtr<CefV8Value>& argument : arguments) {
        JsVariant variant;
        if (!JsValueConversion::toJsVariant(argument, m_holder, variant)) {
            return false;
        }
        variants.push_back(std::move(variant));
    }
    JsVariant result;
    if (!m_object->CallFunction(name, variants, result)) {
        return false;
    }
    CefRefPtr<CefV8Value> page;
    // retval changes only after the result converts; an Empty result gives a null reference.
    if (!JsValueConversion::fromJsVariant(result, m_holder, page)) {
        return false;
    }
    retval = page;
    return true;
}

bool JsObjectFromWbaJsObject::Get(
    const CefString& name, CefRefPtr<CefV8Value> /*object*/, CefRefPtr<CefV8Value>& retval, CefString& /*exception*/)
{
    JsVariant value;
    // Reads go to the host on every access; the page never caches the value.
    if (!m_object->GetProperty(name, value)) {
        return false;
    }
    CefRefPtr<CefV8Value> page;
    if (!JsValueConversion::fromJsVariant(value, m_holder, page)) {
        return false;
    }
    retval = page;
    return true;
}

bool JsObjectFromWbaJsObject::Set(
    const CefString& name, CefRefPtr<CefV8Value> /*object*/, CefRefPtr<CefV8Value> value, CefString& /*exception*/)
{
    JsVariant variant;
    // When conversion succeeds, the host's own answer decides whether the write counts as handled.
    if (!JsValueConversion::toJsVariant(value, m_holder, variant)) {
        return false;
    }
    return m_object->SetProperty(name, variant);
}

} // namespace WBA
