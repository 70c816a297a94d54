// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefGeolocationHandler.h"
#include "wba/GeolocationHandler.h"

namespace WBA
{

/** Hands geolocation permission requests to the host's handler, on the UI thread. */
class GeolocationHandlerImpl : public CefGeolocationHandler
{
public:
    explicit GeolocationHandlerImpl(GeolocationHandler* handler);

    bool OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser, const CefString& requestingUrl, int requestId,
        CefRefPtr<CefGeolocationCallback> callback) override;

private:
    GeolocationHandler* m_handler;
};

} // namespace WBA
