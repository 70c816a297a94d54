// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBrowserHost.h"
#include "engine/EngineBrowser.h"

/** The window side of one EngineBrowser. */
class EngineBrowserHost : public CefBrowserHost
{
public:
    explicit EngineBrowserHost(CefRefPtr<EngineBrowser> browser);

    CefRefPtr<CefBrowser> GetBrowser() override;
    void CloseBrowser(bool forceClose) override;
    CefWindowHandle GetWindowHandle() override;
    void NotifyMoveOrResizeStarted() override;

private:
    CefRefPtr<EngineBrowser> m_browser;
};
