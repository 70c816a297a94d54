// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefContextMenuHandler.h"
#include "engine/CefDragHandler.h"
#include "engine/CefGeolocationHandler.h"
#include "engine/CefLifeSpanHandler.h"
#include "engine/CefLoadHandler.h"
#include "engine/CefProcessMessage.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequestHandler.h"
#include "engine/CefTypes.h"

class CefBrowser;

/**
 * What the application gives each browser: its handlers (null for events it does not want) and
 * the receiver of messages sent to the browser side. Called on the UI thread.
 */
class CEF_EXPORT CefClient : public virtual CefBase
{
public:
    virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() = 0;
    virtual CefRefPtr<CefDragHandler> GetDragHandler() = 0;
    virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() = 0;
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() = 0;
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() = 0;
    virtual CefRefPtr<CefRequestHandler> GetRequestHandler() = 0;
    /** A message sent to the browser side; true when it was handled. */
    virtual bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser> browser, CefProcessId sourceProcess, CefRefPtr<CefProcessMessage> message)
        = 0;
};
