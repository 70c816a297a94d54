// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowser;
class CefFrame;

/**
 * Loads, frame by frame. A load that fails before its document arrives ends in OnLoadError; one
 * that stops after its document arrived ends in OnLoadEnd with a negative status. UI thread.
 */
class CEF_EXPORT CefLoadHandler : public virtual CefBase
{
public:
    virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) = 0;
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) = 0;
    virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, cef_errorcode_t errorCode,
        const CefString& errorText, const CefString& failedUrl)
        = 0;
};
