// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWbaBrowserImpl.h"

#include "ieview/host/kesIeWebBrowserEventsReceiver.h"
#include "ieview/host/kesWbaFrameImpl.h"
#include "wba/BrowserHost.h"
#include "wba/ProcessMessage.h"

namespace
{
/** The object's identity: the pointer of its IUnknown. */
IUnknown* identityOf(IUnknown* object)
{
    IUnknown* identity = nullptr;
    // Querying IID_IUnknown gives the same pointer for every interface of one COM object, so two
    // wrappers holding different interfaces of one control still compare equal. A null object or a
    // failed query gives null.
    if (!object || FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) {
        return nullptr;
    }
    // The added reference is dropped at once because the pointer is only compared; it stays valid
    // while the caller holds object.
    identity->Release();
    return identity;
}
} // namespace

kesWbaBrowserImpl::kesWbaBrowserImpl(std::shared_ptr<WBA::BrowserHost> host, IWebBrowser2* webBrowser,
    IWebBrowser2* topLevelBrowser, std::shared_ptr<kesIeWebBrowserEventsReceiver> eventsReceiver)
    : host(std::move(host))
    , webBrowser(webBrowser)
    , topLevelBrowser(topLevelBrowser)
    , eventsReceiver(std::move(eventsReceiver))
{
    // Each non-null control gets one reference here, and detach balances it.
    if (webBrowser) {
        webBrowser->AddRef();
    }
    if (topLevelBrowser) {
        topLevelBrowser->AddRef();
    }
}

kesWbaBrowserImpl::~kesWbaBrowserImpl()
{
    // Harmless after an explicit detach, since detach nulls each pointer it releases and so
    // releases nothing twice.
    detach();
}

bool kesWbaBrowserImpl::IsSame(std::shared_ptr<WBA::Browser> other)
{
    const auto ieOther = std::dynamic_pointer_cast<kesWbaBrowserImpl>(other);
    // A browser of another implementation never matches, even over the same control.
    if (!ieOther) {
        return false;
    }
    IUnknown* mine = identityOf(webBrowser);
    // Both sides must resolve, so two detached browsers, whose controls are null, are not the
    // same.
    return mine && mine == identityOf(ieOther->webBrowser);
}

std::shared_ptr<WBA::Frame> kesWbaBrowserImpl::GetMainFrame()
{
    if (!webBrowser) {
        return nullptr;
    }
    // A sub-frame's browser object leads to the top-level browser, whose frame is the main one.
    return std::make_shared<kesWbaFrameImpl>(topLevelBrowser ? topLevelBrowser : webBrowser, true);
}

std::shared_ptr<WBA::BrowserHost> kesWbaBrowserImpl::GetHost()
{
    return host;
}

bool kesWbaBrowserImpl::CanGoBack()
{
    // History state comes from the events receiver, not from the control; with no receiver, or
    // after detach, the answer is false.
    return eventsReceiver && eventsReceiver->canGoBack();
}

bool kesWbaBrowserImpl::CanGoForward()
{
    return eventsReceiver && eventsReceiver->canGoForward();
}

WBA::SendResult kesWbaBrowserImpl::SendProcessMessage(
    WBA::ProcessId /*target*/, std::shared_ptr<WBA::ProcessMessage> message)
{
    message.reset();
    return WBA::SendResult {1, std::wstring()};
}

void kesWbaBrowserImpl::SetSilent(bool silent)
{
    if (webBrowser) {
        webBrowser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
    }
}

IWebBrowser2* kesWbaBrowserImpl::control() const
{
    return webBrowser;
}

void kesWbaBrowserImpl::detach()
{
    // Each pointer is nulled right after its release, so a second call finds nothing left to
    // release.
    if (webBrowser) {
        webBrowser->Release();
        webBrowser = nullptr;
    }
    if (topLevelBrowser) {
        topLevelBrowser->Release();
        topLevelBrowser = nullptr;
    }
    // After this GetHost returns null, and the host itself goes once no other owner holds it.
    eventsReceiver.reset();
    host.reset();
}
