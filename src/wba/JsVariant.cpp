// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "wba/JsVariant.h"

#include <utility>

#include "wba/JsObject.h"

namespace WBA
{

JsVariant::JsVariant() = default;

void JsVariant::Reset()
{
    kind = JsVariantKind::Value;
    value.Reset();
    object.reset();
    array.clear();
}

void JsVariant::SetValue(const JsValue& newValue)
{
    // Copy before Reset: the value may be part of this variant.
    JsValue copy = newValue;
    Reset();
    value = std::move(copy);
}

void JsVariant::SetObject(const std::shared_ptr<JsObject>& newObject)
{
    std::shared_ptr<JsObject> kept = newObject;
    Reset();
    object = std::move(kept);
    kind = JsVariantKind::Object;
}

void JsVariant::SetArray(std::vector<JsVariant>& values)
{
    std::vector<JsVariant> taken;
    taken.swap(values);
    Reset();
    array.swap(taken);
    kind = JsVariantKind::Array;
}

} // namespace WBA
