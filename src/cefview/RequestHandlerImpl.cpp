// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/RequestHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/FrameImpl.h"
#include "cefview/RequestImpl.h"
#include "cefview/ResourceHandlerImpl.h"

namespace WBA
{

// Stored as a raw pointer; every method below dereferences it with no null check.
RequestHandlerImpl::RequestHandlerImpl(RequestHandler* handler)
    : m_handler(handler)
{
}

bool RequestHandlerImpl::OnBeforeBrowse(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request, bool /*isRedirect*/)
{
    // isRedirect is not passed on, so the host cannot tell a redirect from a first navigation.
    return m_handler->OnBeforeBrowse(std::make_shared<BrowserImpl>(browser),
        frame ? std::make_shared<FrameImpl>(frame) : nullptr, std::make_shared<RequestImpl>(request));
}

cef_return_value_t RequestHandlerImpl::OnBeforeResourceLoad(CefRefPtr<CefBrowser> /*browser*/,
    CefRefPtr<CefFrame> /*frame*/, CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> /*callback*/)
{
    // True from the host becomes RV_CANCEL and false RV_CONTINUE; the callback is left unused.
    return m_handler->OnBeforeResourceLoad(std::make_shared<RequestImpl>(request)) ? RV_CANCEL : RV_CONTINUE;
}

CefRefPtr<CefResourceHandler> RequestHandlerImpl::GetResourceHandler(
    CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/, CefRefPtr<CefRequest> request)
{
    std::shared_ptr<ResourceHandler> handler = m_handler->GetResourceHandler(std::make_shared<RequestImpl>(request));
    // A null from the host gives the engine no handler, so it loads the resource itself; otherwise
    // a new wrapper is handed over for each request.
    return handler ? new ResourceHandlerImpl(std::move(handler)) : nullptr;
}

void RequestHandlerImpl::OnResourceRedirect(
    CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request, CefString& newUrl)
{
    // The host edits a copy, and newUrl is written back only when the copy changed; a null request
    // gives the host an empty original URL.
    std::wstring target = newUrl;
    m_handler->OnResourceRedirect(std::make_shared<BrowserImpl>(browser),
        frame ? std::make_shared<FrameImpl>(frame) : nullptr, request ? request->GetURL() : std::wstring(), target);
    if (target != newUrl) {
        newUrl = target;
    }
}

} // namespace WBA
