// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefLifeSpanHandler.h"
#include "wba/LifeSpanHandler.h"

namespace WBA
{

/** Hands the engine's life-span events of a browser to the host's handler, on the UI thread. */
class LifeSpanHandlerImpl : public CefLifeSpanHandler
{
public:
    explicit LifeSpanHandlerImpl(LifeSpanHandler* handler);

    /** Asks the host with copies of the popup's window info and settings; a client it stores drives the popup. */
    bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& targetUrl,
        const CefString& targetFrameName, cef_window_open_disposition_t targetDisposition, bool userGesture,
        const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
        CefBrowserSettings& settings, bool* noJavascriptAccess) override;
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

private:
    LifeSpanHandler* m_handler;
};

} // namespace WBA
