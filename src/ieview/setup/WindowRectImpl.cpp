// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/setup/WindowRectImpl.h"

#include "ieview/setup/kesWbaWindowInfoImpl.h"

// Stores edges, not size: the right and bottom edges come from farEdge, clamped to the int32
// range. Set(10, 20, 300, 200) keeps left 10, top 20, right 310 and bottom 220.
void WindowRectImpl::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    m_left = x;
    m_top = y;
    m_right = kesWbaWindowInfoImpl::farEdge(x, width);
    m_bottom = kesWbaWindowInfoImpl::farEdge(y, height);
}

std::int32_t WindowRectImpl::GetX()
{
    return m_left;
}

std::int32_t WindowRectImpl::GetY()
{
    return m_top;
}

std::int32_t WindowRectImpl::GetWidth()
{
    // Width is recomputed as right minus left, so after a clamped Set(2147483000, 0, 1000, 0) it
    // reads 647, not 1000.
    return kesWbaWindowInfoImpl::extent(m_left, m_right);
}

std::int32_t WindowRectImpl::GetHeight()
{
    return kesWbaWindowInfoImpl::extent(m_top, m_bottom);
}
