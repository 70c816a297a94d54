// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <vector>

#include "engine/CefListValue.h"
#include "wba/JsValue.h"

namespace WBA
{

/**
 * Carries plain values in the engine's list form and back: bool, double, int, string and lists
 * of those; an unsigned value travels as the int with the same 32 bits.
 */
class ProcessMessageArguments
{
public:
    /** Appends the values in order; false at the first one that cannot be carried (empty, date). */
    static bool append(CefListValue& list, const std::vector<JsValue>& values);
    /** Reads every entry from start on; false when one of them has no plain-value form. */
    static bool read(const CefListValue& list, std::size_t start, std::vector<JsValue>& values);
};

} // namespace WBA
