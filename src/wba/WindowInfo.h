// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

namespace WBA
{

class WindowHandle;
class WindowRect;

/** Where a new browser window is created. */
class WindowInfo
{
public:
    virtual ~WindowInfo() = default;
    /** The browser window becomes a visible child of parent at placement (parent's client coordinates). */
    virtual void SetAsChild(std::shared_ptr<WindowHandle> parent, std::shared_ptr<WindowRect> placement) = 0;
    /** True in both adapters. */
    virtual bool IsValid() = 0;
};

} // namespace WBA
