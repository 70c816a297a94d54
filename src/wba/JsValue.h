// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wba/Constants.h"

namespace WBA
{

/**
 * One plain script value crossing the browser abstraction: a tag and the payload the tag names.
 * A plain record compiled into host and adapters alike; the field order is part of the contract.
 */
struct JsValue
{
    /** The scalar payload; a date holds whole seconds since 1970-01-01 00:00 UTC in int64Value. */
    union Scalar
    {
        bool boolValue;
        double doubleValue;
        std::int32_t intValue;
        std::uint32_t uintValue;
        std::int64_t int64Value;
    };

    JsValue();

    /** Makes the value Empty: tag 0, zero payload, string emptied, array cleared. */
    void Reset();
    void SetBool(bool newValue);
    void SetDouble(double newValue);
    void SetInt(std::int32_t newValue);
    void SetUInt(std::uint32_t newValue);
    void SetString(const std::wstring& newValue);
    /** Stores a date as whole seconds since 1970-01-01 00:00 UTC. */
    void SetDate(std::int64_t secondsSinceEpoch);
    /** Takes over the elements of values; values is left empty. */
    void SetArray(std::vector<JsValue>& values);

    Scalar value;
    JsValueType type = JsValueType::Empty;
    std::wstring stringValue;
    std::vector<JsValue> arrayValue;
};

} // namespace WBA
