// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

namespace WBA
{

/** A rectangle in a parent window's client coordinates; all zero when made. */
class WindowRect
{
public:
    virtual ~WindowRect() = default;
    /** Stores position and size. */
    virtual void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) = 0;
    /** The left edge. */
    virtual std::int32_t GetX() = 0;
    /** The top edge. */
    virtual std::int32_t GetY() = 0;
    /** The width. */
    virtual std::int32_t GetWidth() = 0;
    /** The height. */
    virtual std::int32_t GetHeight() = 0;
};

} // namespace WBA
