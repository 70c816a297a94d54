// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "wba/JsValue.h"

namespace WBA
{

/**
 * A named message with plain arguments between the browser and renderer sides. Its destructor is
 * declared last: that slot order is part of the contract.
 */
class ProcessMessage
{
public:
    /** The message name. */
    virtual std::wstring GetName() = 0;
    /** The arguments; empty when any of them has no JsValue form. */
    virtual std::vector<JsValue> GetArguments() = 0;
    /** Replaces the arguments; stops with false at the first value that cannot be carried. */
    virtual bool SetArguments(const std::vector<JsValue>& arguments) = 0;
    virtual ~ProcessMessage() = default;
};

} // namespace WBA
