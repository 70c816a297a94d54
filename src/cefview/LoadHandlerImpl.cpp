// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/LoadHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/FrameImpl.h"
#include "engine/CefFrame.h"

namespace WBA
{

// Keeps the host's handler as a raw pointer; every callback dereferences it with no null check, so
// it must be set and stay alive as long as this object gets events.
LoadHandlerImpl::LoadHandlerImpl(LoadHandler* handler)
    : m_handler(handler)
{
}

void LoadHandlerImpl::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame)
{
    // Each event wraps browser and frame in new adapter objects, so the host receives fresh
    // wrappers on every call rather than the same ones across a load.
    m_handler->OnLoadStart(std::make_shared<BrowserImpl>(browser), std::make_shared<FrameImpl>(frame));
}

void LoadHandlerImpl::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode)
{
    // A negative status goes to the host's OnLoadError, never OnLoadEnd, with an empty error text
    // and the frame's current URL as the failed URL; e.g. status -3 reaches the host as error code
    // -3.
    if (httpStatusCode < 0) {
        loadError(browser, frame, httpStatusCode, std::wstring(), frame->GetURL());
        return;
    }
    m_handler->OnLoadEnd(std::make_shared<BrowserImpl>(browser), std::make_shared<FrameImpl>(frame), httpStatusCode);
}

void LoadHandlerImpl::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
    const CefString& errorText, const CefString& failedUrl)
{
    // The engine's error code and strings are passed through the same path as a negative end
    // status, so the host sees both kinds of failure the same way.
    loadError(browser, frame, errorCode, errorText, failedUrl);
}

void LoadHandlerImpl::loadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int errorCode,
    const std::wstring& errorText, const std::wstring& failedUrl)
{
    // The engine shows nothing of its own for a failed load, so the host's answer changes nothing.
    (void)m_handler->OnLoadError(
        std::make_shared<BrowserImpl>(browser), std::make_shared<FrameImpl>(frame), errorCode, errorText, failedUrl);
}

} // namespace WBA
