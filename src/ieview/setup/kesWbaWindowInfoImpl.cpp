// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/setup/kesWbaWindowInfoImpl.h"

#include <algorithm>
#include <limits>

#include "wba/WindowRect.h"

namespace
{
// Widens to 64 bits first and then saturates to the int32 range, so a result that would overflow
// lands on INT32_MIN or INT32_MAX instead of wrapping.
std::int32_t clamped(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
} // namespace

// Each argument is applied on its own. A null parent keeps the earlier parent handle, and a null
// placement keeps all four earlier edges.
void kesWbaWindowInfoImpl::SetAsChild(
    std::shared_ptr<WBA::WindowHandle> parent, std::shared_ptr<WBA::WindowRect> placement)
{
    if (parent) {
        m_parent = parent->GetHandle();
    }
    if (placement) {
        const std::int32_t x = placement->GetX();
        const std::int32_t y = placement->GetY();
        m_left = x;
        m_top = y;
        // The far edges are derived as position plus size; x 100 with width 640 gives right 740.
        m_right = farEdge(x, placement->GetWidth());
        m_bottom = farEdge(y, placement->GetHeight());
    }
}

// Returns true every time, whatever SetAsChild received, including a zero parent handle.
bool kesWbaWindowInfoImpl::IsValid()
{
    return true;
}

WBA::NativeWindow kesWbaWindowInfoImpl::parent() const
{
    return m_parent;
}

std::int32_t kesWbaWindowInfoImpl::left() const
{
    return m_left;
}

std::int32_t kesWbaWindowInfoImpl::top() const
{
    return m_top;
}

std::int32_t kesWbaWindowInfoImpl::right() const
{
    return m_right;
}

std::int32_t kesWbaWindowInfoImpl::bottom() const
{
    return m_bottom;
}

std::int32_t kesWbaWindowInfoImpl::farEdge(std::int32_t start, std::int32_t size)
{
    // The cast to int64 comes before the addition, so start + size cannot overflow before
    // clamping.
    return clamped(std::int64_t(start) + size);
}

std::int32_t kesWbaWindowInfoImpl::extent(std::int32_t nearEdge, std::int32_t farEdge)
{
    // A far edge below the near edge gives a negative extent; near 50 and far 20 give -30.
    return clamped(std::int64_t(farEdge) - nearEdge);
}
