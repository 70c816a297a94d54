// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefWindowInfo.h"
#include "wba/WindowInfo.h"

namespace WBA
{

/** Where a browser window goes, as the engine's window info; all zero until SetAsChild. */
class WindowInfoImpl : public WindowInfo
{
public:
    WindowInfoImpl();
    explicit WindowInfoImpl(const CefWindowInfo& info);

    void SetAsChild(std::shared_ptr<WindowHandle> parent, std::shared_ptr<WindowRect> placement) override;
    bool IsValid() override;

    const CefWindowInfo& info() const;

    /** WS_CHILD, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN and WS_TABSTOP. */
    static constexpr std::uint32_t ChildStyle = 0x56010000;

private:
    CefWindowInfo m_info;
};

} // namespace WBA
