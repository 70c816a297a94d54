// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

namespace WBA
{

class Browser;
class ContextMenuParams;
class Frame;

/** Decides whether a page gets a context menu; called on the engine's UI thread. */
class ContextMenuHandler
{
public:
    virtual ~ContextMenuHandler() = default;
    /** True shows the engine's default menu for the target, false no menu; params live during the call only. */
    virtual bool OnBeforeContextMenu(
        std::shared_ptr<Browser> browser, std::shared_ptr<Frame> frame, ContextMenuParams* params)
        = 0;
};

} // namespace WBA
