// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ProcessMessageArguments.h"

namespace WBA
{

namespace
{

// Returns the engine's result for the set; Empty and Date fall out of the switch to false, so
// nothing is written at that index.
bool setEntry(CefListValue& list, std::size_t index, const JsValue& value)
{
    switch (value.type) {
    case JsValueType::Bool:
        return list.SetBool(index, value.value.boolValue);
    case JsValueType::Double:
        return list.SetDouble(index, value.value.doubleValue);
    case JsValueType::Int:
        return list.SetInt(index, value.value.intValue);
    case JsValueType::UInt:
        // The cast keeps the 32 bits, so a value above the int range arrives negative, e.g.
        // 4294967295 becomes -1, and reading it back yields an Int, not a UInt.
        return list.SetInt(index, static_cast<int>(value.value.uintValue));
    case JsValueType::String:
        return list.SetString(index, value.stringValue);
    case JsValueType::Array: {
        CefRefPtr<CefListValue> inner = CefListValue::Create();
        // The inner list is filled before it is attached; if any element fails, the whole array
        // fails and the outer index is left unset.
        return ProcessMessageArguments::append(*inner, value.arrayValue) && list.SetList(index, inner);
    }
    case JsValueType::Empty:
    case JsValueType::Date:
        break;
    }
    return false;
}

// Converts one entry by its engine type; any type other than the five handled here fails the read.
bool readEntry(const CefListValue& list, std::size_t index, JsValue& value)
{
    switch (list.GetType(index)) {
    case VTYPE_BOOL:
        value.SetBool(list.GetBool(index));
        return true;
    case VTYPE_INT:
        value.SetInt(list.GetInt(index));
        return true;
    case VTYPE_DOUBLE:
        value.SetDouble(list.GetDouble(index));
        return true;
    case VTYPE_STRING:
        value.SetString(list.GetString(index));
        return true;
    case VTYPE_LIST: {
        std::vector<JsValue> elements;
        const CefRefPtr<CefListValue> inner = list.GetList(index);
        // A nested list is read from its index 0 by recursion; a null list or any unreadable
        // element inside fails the whole entry.
        if (!inner || !ProcessMessageArguments::read(*inner, 0, elements)) {
            return false;
        }
        value.SetArray(elements);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Each value is set at the list's current size, so values go after any entries already there; on
// failure the ones appended before the bad value stay in the list.
bool ProcessMessageArguments::append(CefListValue& list, const std::vector<JsValue>& values)
{
    for (const JsValue& value : values) {
        if (!setEntry(list, list.GetSize(), value)) {
            return false;
        }
    }
    return true;
}

bool ProcessMessageArguments::read(const CefListValue& list, std::size_t start, std::vector<JsValue>& values)
{
    // A start at or past the size returns true with nothing added; values is appended to, not
    // cleared, so on failure it keeps what was read before the bad entry.
    for (std::size_t index = start; index < list.GetSize(); ++index) {
        JsValue value;
        if (!readEntry(list, index, value)) {
            return false;
        }
        values.push_back(std::move(value));
    }
    return true;
}

} // namespace WBA
