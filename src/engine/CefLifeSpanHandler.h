// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefBrowserSettings.h"
#include "engine/CefPopupFeatures.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"
#include "engine/CefWindowInfo.h"

class CefBrowser;
class CefClient;
class CefFrame;

/** Birth, popups and end of a browser. Called on the UI thread. */
class CEF_EXPORT CefLifeSpanHandler : public virtual CefBase
{
public:
    /**
     * A page asks for a new window. True cancels it. The handler may change the window info,
     * client and settings the popup will get; client holds the opener's client on entry.
     */
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& targetUrl,
        const CefString& targetFrameName, cef_window_open_disposition_t targetDisposition, bool userGesture,
        const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
        CefBrowserSettings& settings, bool* noJavascriptAccess)
        = 0;
    /** The browser exists; the first moment the application sees it. */
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) = 0;
    /** Closing was asked for. False lets the engine destroy the browser window; true keeps it for the application. */
    virtual bool DoClose(CefRefPtr<CefBrowser> browser) = 0;
    /** Last event of the browser. */
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) = 0;
};
