// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include "wba/Constants.h"
#include "wba/JsValue.h"

namespace WBA
{

class JsObject;

/**
 * The value of a script-object call, argument or property: a plain value, a script object or an
 * array of variants. Copies share the script object and copy the array deeply.
 */
struct JsVariant
{
    JsVariant();

    /** Makes the variant an Empty plain value: no object, no array. */
    void Reset();
    void SetValue(const JsValue& newValue);
    void SetObject(const std::shared_ptr<JsObject>& newObject);
    /** Takes over the elements of values; values is left empty. */
    void SetArray(std::vector<JsVariant>& values);

    JsVariantKind kind = JsVariantKind::Value;
    JsValue value;
    std::shared_ptr<JsObject> object;
    std::vector<JsVariant> array;
};

} // namespace WBA
