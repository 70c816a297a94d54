// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBrowserHost.h"
#include "wba/BrowserHost.h"

namespace WBA
{

/** A host's view of the window side of one engine browser. */
class BrowserHostImpl : public BrowserHost
{
public:
    explicit BrowserHostImpl(CefRefPtr<CefBrowserHost> host);

    std::shared_ptr<WindowHandle> GetWindowHandle() override;
    /** The external object comes from the application object instead: always false. */
    bool SetExternalJsObject(std::shared_ptr<JsObject> object) override;
    void CloseBrowser(bool force) override;
    void NotifyMoveOrResizeStarted() override;

private:
    CefRefPtr<CefBrowserHost> m_host;
};

} // namespace WBA
