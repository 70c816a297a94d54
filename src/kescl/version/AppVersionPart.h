// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

/**
 * One numeric part of a dotted version: its number and the "0" characters written before it.
 * A zero part never counts leading zeros, so "000" and "0" are the same part.
 */
struct AppVersionPart
{
    std::uint64_t value = 0;
    std::int32_t leadingZeros = 0;

    bool operator==(const AppVersionPart& other) const;
    bool operator!=(const AppVersionPart& other) const;
};
