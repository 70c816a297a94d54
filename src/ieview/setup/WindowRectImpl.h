// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "wba/WindowRect.h"

/** A rectangle kept as its four edges, all zero at creation. */
class WindowRectImpl : public WBA::WindowRect
{
public:
    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    std::int32_t GetX() override;
    std::int32_t GetY() override;
    std::int32_t GetWidth() override;
    std::int32_t GetHeight() override;

private:
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};
