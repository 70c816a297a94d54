// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefBrowserSettings.h"
#include "engine/CefClient.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequestContext.h"
#include "engine/CefTypes.h"
#include "engine/CefWindowInfo.h"

class CefBrowser;

/** The window side of a browser, and the way browsers are made. */
class CEF_EXPORT CefBrowserHost : public virtual CefBase
{
public:
    /**
     * Starts making a browser that loads url in the window windowInfo describes. The browser is
     * made on the UI thread afterwards and reported by the client's OnAfterCreated. False when the
     * engine is not running or there is no client.
     */
    static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
        const CefBrowserSettings& settings, CefRefPtr<CefRequestContext> requestContext);

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    /**
     * Asks to close the browser: the life-span handler's DoClose decides, then OnBeforeClose
     * follows. With force a DoClose that keeps the window does not keep the browser alive.
     */
    virtual void CloseBrowser(bool forceClose) = 0;
    /** The browser's native window, 0 once it is gone. */
    virtual CefWindowHandle GetWindowHandle() = 0;
    virtual void NotifyMoveOrResizeStarted() = 0;
};
