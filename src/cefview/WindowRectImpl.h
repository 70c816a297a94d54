// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/WindowRect.h"

namespace WBA
{

/** A rectangle in a parent window's coordinates, all zero at creation. */
class WindowRectImpl : public WindowRect
{
public:
    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    std::int32_t GetX() override;
    std::int32_t GetY() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;

private:
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

} // namespace WBA
