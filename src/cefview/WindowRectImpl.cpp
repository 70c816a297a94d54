// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/WindowRectImpl.h"

namespace WBA
{

// Stores the four values as given, with no check, so a zero or negative width or height passes
// through unchanged to whoever reads it.
void WindowRectImpl::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

std::int32_t WindowRectImpl::GetX()
{
    return m_x;
}

std::int32_t WindowRectImpl::GetY()
{
    return m_y;
}

std::int32_t WindowRectImpl::GetWidth()
{
    return m_width;
}

std::int32_t WindowRectImpl::GetHeight()
{
    return m_height;
}

} // namespace WBA
