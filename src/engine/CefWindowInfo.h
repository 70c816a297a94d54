// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "engine/CefTypes.h"

/**
 * Where a browser window goes: a child of parent_window at the rectangle in the parent's
 * coordinates, or a top-level window when there is no parent.
 */
struct CefWindowInfo
{
    /** Window style bits; WindowStyleVisible shows the window as soon as it exists. */
    std::uint32_t style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    CefWindowHandle parent_window = 0;

    static constexpr std::uint32_t WindowStyleVisible = 0x10000000;
};
