// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/GeolocationHandlerImpl.h"

#include "cefview/BrowserImpl.h"
#include "cefview/GeolocationCallbackImpl.h"

namespace WBA
{

// m_handler is stored as given and used on every request without a null check, so it must be
// non-null and outlive this object.
GeolocationHandlerImpl::GeolocationHandlerImpl(GeolocationHandler* handler)
    : m_handler(handler)
{
}

bool GeolocationHandlerImpl::OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser,
    const CefString& requestingUrl, int requestId, CefRefPtr<CefGeolocationCallback> callback)
{
    // Each request gets a fresh BrowserImpl and GeolocationCallbackImpl over the engine's objects;
    // the host's return value goes straight back to the engine, and the host answers later through
    // the wrapped callback's Continue.
    return m_handler->OnRequestGeolocationPermission(std::make_shared<BrowserImpl>(browser), requestingUrl, requestId,
        std::make_shared<GeolocationCallbackImpl>(callback));
}

} // namespace WBA
