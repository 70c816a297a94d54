// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

namespace WBA
{

class JsObject;
class WindowHandle;

/** The window side of one engine browser. */
class BrowserHost
{
public:
    virtual ~BrowserHost() = default;
    /** A new holder of the browser's native window. */
    virtual std::shared_ptr<WindowHandle> GetWindowHandle() = 0;
    /** True when the adapter now exposes object to the browser's pages as the global "external". */
    virtual bool SetExternalJsObject(std::shared_ptr<JsObject> object) = 0;
    /** Asks the engine to close the browser; force skips the page's leave-page confirmation. */
    virtual void CloseBrowser(bool force) = 0;
    /** Tells the engine that the host window starts moving or resizing. */
    virtual void NotifyMoveOrResizeStarted() = 0;
};

} // namespace WBA
