// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/JsValueConversion.h"

#include <cmath>

#include "cefview/JsObjectFromWbaJsObject.h"
#include "cefview/WbaJsObjectFromJsObject.h"

namespace WBA
{

bool JsValueConversion::toJsValue(const CefRefPtr<CefV8Value>& page, JsValue& value)
{
    // Reset first so every return, failures included, starts from an Empty value.
    value.Reset();
    // A null reference and an invalid value count as Empty rather than failing.
    if (!page || !page->IsValid() || page->IsNull() || page->IsUndefined()) {
        return true;
    }
    // A value matching several checks is taken by the first in this order.
    if (page->IsString()) {
        value.SetString(page->GetStringValue());
    } else if (page->IsBool()) {
        value.SetBool(page->GetBoolValue());
    } else if (page->IsDouble()) {
        value.SetDouble(page->GetDoubleValue());
    } else if (page->IsInt()) {
        value.SetInt(page->GetIntValue());
    } else if (page->IsUInt()) {
        value.SetUInt(page->GetUIntValue());
    } else if (page->IsDate()) {
        // The date's double form rounded down to an integer: 12.7 gives 12 and -0.5 gives -1.
        value.SetDate(static_cast<std::int64_t>(std::floor(page->GetDateValue().GetDoubleT())));
    } else {
        return false;
    }
    return true;
}

bool JsValueConversion::toJsVariant(
    const CefRefPtr<CefV8Value>& page, const std::shared_ptr<V8ContextHolder>& holder, JsVariant& variant)
{
    variant.Reset();
    // Arrays are tested before objects, since a page array also counts as an object.
    if (page && page->IsArray()) {
        std::vector<JsVariant> elements;
        const int length = page->GetArrayLength();
        for (int index = 0; index < length; ++index) {
            JsVariant element;
            // Recursion stops at the first element that fails, and the elements gathered so far
            // are discarded.
            if (!toJsVariant(page->GetValue(index), holder, element)) {
                return false;
            }
            elements.push_back(std::move(element));
        }
        variant.SetArray(elements);
        return true;
    }
    // Null references land here too and come out as an Empty value.
    if (!page || !page->IsObject()) {
        JsValue value;
        if (!toJsValue(page, value)) {
            return false;
        }
        variant.SetValue(value);
        return true;
    }
    // Other objects, functions included, become wrappers built from the page value and this
    // holder.
    variant.SetObject(std::make_shared<WbaJsObjectFromJsObject>(page, holder));
    return true;
}

bool JsValueConversion::fromJsValue(const JsValue& value, CefRefPtr<CefV8Value>& page)
{
    // Array has no plain page form here; fromJsVariant handles arrays and this switch fails them.
    switch (value.type) {
    case JsValueType::Empty:
        page = nullptr;
        return true;
    case JsValueType::Bool:
        page = CefV8Value::CreateBool(value.value.boolValue);
        return true;
    case JsValueType::Double:
        page = CefV8Value::CreateDouble(value.value.doubleValue);
        return true;
    case JsValueType::Int:
        page = CefV8Value::CreateInt(value.value.intValue);
        return true;
    case JsValueType::String:
        page = CefV8Value::CreateString(value.stringValue);
        return true;
    case JsValueType::UInt:
        page = CefV8Value::CreateUInt(value.value.uintValue);
        return true;
    case JsValueType::Date: {
        CefTime time;
        // The whole number goes back as a double, so a fraction of a second lost in toJsValue
        // stays lost.
        time.SetDoubleT(static_cast<double>(value.value.int64Value));
        page = CefV8Value::CreateDate(time);
        return true;
    }
    case JsValueType::Array:
        break;
    }
    return false;
}

bool JsValueConversion::fromJsVariant(
    const JsVariant& variant, const std::shared_ptr<V8ContextHolder>& holder, CefRefPtr<CefV8Value>& page)
{
    switch (variant.kind) {
    case JsVariantKind::Value:
        return fromJsValue(variant.value, page);
    case JsVariantKind::Array: {
        // The array is made at full size and then filled; one element that fails fails the whole
        // conversion.
        CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(static_cast<int>(variant.array.size()));
        if (!array) {
            return false;
        }
        for (std::size_t index = 0; index < variant.array.size(); ++index) {
            CefRefPtr<CefV8Value> element;
            if (!fromJsVariant(variant.array[index], holder, element)
                || !array->SetValue(static_cast<int>(index), element)) {
                return false;
            }
        }
        page = array;
        return true;
    }
    case JsVariantKind::Object: {
        if (!variant.object) {
            return false;
        }
        const auto own = std::dynamic_pointer_cast<WbaJsObjectFromJsObject>(variant.object);
        // Holders are compared so a wrapper from another page context is rebuilt as a new page
        // object instead of being handed back raw.
        if (own && own->holder() == holder) {
            // A page object of this page goes back as itself, not as a copy without its contents.
            page = own->value();
            return true;
        }
        page = JsObjectFromWbaJsObject::createPageObject(variant.object, holder);
        return page != nullptr;
    }
    }
    // Reached only for a kind this switch does not list.
    return false;
}

} // namespace WBA
