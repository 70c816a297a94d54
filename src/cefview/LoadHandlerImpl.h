// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefLoadHandler.h"
#include "wba/LoadHandler.h"

namespace WBA
{

/**
 * Hands the engine's load events to the host's handler, on the UI thread. A load that ends with
 * a negative status reaches the host as a load error.
 */
class LoadHandlerImpl : public CefLoadHandler
{
public:
    explicit LoadHandlerImpl(LoadHandler* handler);

    void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
        const CefString& errorText, const CefString& failedUrl) override;

private:
    void loadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int errorCode,
        const std::wstring& errorText, const std::wstring& failedUrl);

    LoadHandler* m_handler;
};

} // namespace WBA
