// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

namespace WBA
{

/** Outcome of sending a process message. */
struct SendResult
{
    /** 0 when the message was sent, 1 when it was not. */
    std::int32_t code = 1;
    /** A description; empty from both adapters. */
    std::wstring text;
};

} // namespace WBA
