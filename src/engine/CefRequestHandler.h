// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefBrowser.h"
#include "engine/CefFrame.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefRequestCallback.h"
#include "engine/CefResourceHandler.h"
#include "engine/CefTypes.h"

/** Navigations and resource requests of a browser's pages. */
class CEF_EXPORT CefRequestHandler : public virtual CefBase
{
public:
    /** UI thread, before a frame navigates; true cancels the navigation. */
    virtual bool OnBeforeBrowse(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request, bool isRedirect)
        = 0;
    /** IO thread, before a request is served or sent. */
    virtual cef_return_value_t OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback)
        = 0;
    /** IO thread: a handler that serves the request, or null. */
    virtual CefRefPtr<CefResourceHandler> GetResourceHandler(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request)
        = 0;
    /** IO thread: the request is redirected to newUrl, which the handler may change. */
    virtual void OnResourceRedirect(
        CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request, CefString& newUrl)
        = 0;
};
