// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "wba/JsValue.h"

#include <utility>

namespace WBA
{

JsValue::JsValue()
{
    value.int64Value = 0;
}

void JsValue::Reset()
{
    value.int64Value = 0;
    type = JsValueType::Empty;
    stringValue.clear();
    arrayValue.clear();
}

void JsValue::SetBool(bool newValue)
{
    Reset();
    value.boolValue = newValue;
    type = JsValueType::Bool;
}

void JsValue::SetDouble(double newValue)
{
    Reset();
    value.doubleValue = newValue;
    type = JsValueType::Double;
}

void JsValue::SetInt(std::int32_t newValue)
{
    Reset();
    value.intValue = newValue;
    type = JsValueType::Int;
}

void JsValue::SetUInt(std::uint32_t newValue)
{
    Reset();
    value.uintValue = newValue;
    type = JsValueType::UInt;
}

void JsValue::SetString(const std::wstring& newValue)
{
    // The text may live inside this very value, which Reset is about to clear.
    std::wstring text = newValue;
    Reset();
    stringValue.swap(text);
    type = JsValueType::String;
}

void JsValue::SetDate(std::int64_t secondsSinceEpoch)
{
    Reset();
    value.int64Value = secondsSinceEpoch;
    type = JsValueType::Date;
}

void JsValue::SetArray(std::vector<JsValue>& values)
{
    // Take the elements out first: the source may be our own array or lie inside it.
    std::vector<JsValue> taken;
    taken.swap(values);
    Reset();
    arrayValue.swap(taken);
    type = JsValueType::Array;
}

} // namespace WBA
