// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/WindowInfoImpl.h"

#include "wba/WindowHandle.h"
#include "wba/WindowRect.h"

namespace WBA
{

WindowInfoImpl::WindowInfoImpl() = default;

// Keeps a copy of the given engine info. SetAsChild then overwrites only the style, position, size
// and parent.
WindowInfoImpl::WindowInfoImpl(const CefWindowInfo& info)
    : m_info(info)
{
}

// The style is set on every call. A null placement keeps the earlier position and size, and a null
// parent stores handle 0.
void WindowInfoImpl::SetAsChild(std::shared_ptr<WindowHandle> parent, std::shared_ptr<WindowRect> placement)
{
    m_info.style = ChildStyle;
    if (placement) {
        m_info.x = placement->GetX();
        m_info.y = placement->GetY();
        m_info.width = placement->GetWidth();
        m_info.height = placement->GetHeight();
    }
    m_info.parent_window = parent ? parent->GetHandle() : 0;
}

bool WindowInfoImpl::IsValid()
{
    return true;
}

const CefWindowInfo& WindowInfoImpl::info() const
{
    return m_info;
}

} // namespace WBA
