// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefGeolocationCallback.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowser;

/** Geolocation permission requests of pages. Called on the UI thread. */
class CEF_EXPORT CefGeolocationHandler : public virtual CefBase
{
public:
    /** True means the handler answers through the callback, now or later; false denies at once. */
    virtual bool OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser, const CefString& requestingUrl,
        int requestId, CefRefPtr<CefGeolocationCallback> callback)
        = 0;
};
