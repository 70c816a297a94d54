// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/LifeSpanHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/BrowserSettingsImpl.h"
#include "cefview/ClientImpl.h"
#include "cefview/FrameImpl.h"
#include "cefview/WindowInfoImpl.h"

namespace WBA
{

LifeSpanHandlerImpl::LifeSpanHandlerImpl(LifeSpanHandler* handler)
    : m_handler(handler)
{
}

bool LifeSpanHandlerImpl::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
    const CefString& targetUrl, const CefString& targetFrameName, cef_window_open_disposition_t /*targetDisposition*/,
    bool /*userGesture*/, const CefPopupFeatures& /*popupFeatures*/, CefWindowInfo& windowInfo,
    CefRefPtr<CefClient>& client, CefBrowserSettings& settings, bool* /*noJavascriptAccess*/)
{
    // The host sees the popup's window info and settings only through these wrappers.
    WindowInfoImpl windowInfoCopy(windowInfo);
    BrowserSettingsImpl settingsCopy(settings);
    std::shared_ptr<Client> hostClient;
    // true cancels the popup; a null frame reaches the host as null.
    const bool cancel = m_handler->OnBeforePopup(std::make_shared<BrowserImpl>(browser),
        frame ? std::make_shared<FrameImpl>(frame) : nullptr, targetUrl, targetFrameName, windowInfoCopy, hostClient,
        settingsCopy);
    // The engine's client is replaced only when the popup goes ahead and the host stored one;
    // otherwise the engine keeps the client it passed in.
    if (!cancel && hostClient) {
        client = new ClientImpl(hostClient);
    }
    return cancel;
}

void LifeSpanHandlerImpl::OnAfterCreated(CefRefPtr<CefBrowser> browser)
{
    // Each event builds a fresh BrowserImpl, so the wrapper's identity does not match across
    // events for one browser.
    m_handler->OnAfterCreated(std::make_shared<BrowserImpl>(browser));
}

bool LifeSpanHandlerImpl::DoClose(CefRefPtr<CefBrowser> browser)
{
    // The host's answer goes straight back to the engine.
    return m_handler->DoClose(std::make_shared<BrowserImpl>(browser));
}

void LifeSpanHandlerImpl::OnBeforeClose(CefRefPtr<CefBrowser> browser)
{
    m_handler->OnBeforeClose(std::make_shared<BrowserImpl>(browser));
}

} // namespace WBA
