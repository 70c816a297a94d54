// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefRequestHandler.h"
#include "wba/RequestHandler.h"

namespace WBA
{

/** Hands the engine's navigation and resource callbacks to the host's request handler. */
class RequestHandlerImpl : public CefRequestHandler
{
public:
    explicit RequestHandlerImpl(RequestHandler* handler);

    /** UI thread; true cancels the navigation. */
    bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
        bool isRedirect) override;
    /** IO thread; never put off: the host answers at once. */
    cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback) override;
    CefRefPtr<CefResourceHandler> GetResourceHandler(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request) override;
    void OnResourceRedirect(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
        CefString& newUrl) override;

private:
    RequestHandler* m_handler;
};

} // namespace WBA
