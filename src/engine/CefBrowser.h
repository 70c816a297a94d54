// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "engine/CefBase.h"
#include "engine/CefProcessMessage.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

class CefBrowserHost;
class CefFrame;

/** One browser: a page shown in its own window. Used on the UI thread. */
class CEF_EXPORT CefBrowser : public virtual CefBase
{
public:
    /** Null once the browser has closed. */
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    /** Unique among the browsers of the process, never reused. */
    virtual int GetIdentifier() = 0;
    virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
    virtual bool IsPopup() = 0;
    /** Null once the browser has closed. */
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
    /** The frame with that identifier; null when the page has none. */
    virtual CefRefPtr<CefFrame> GetFrame(std::int64_t identifier) = 0;
    virtual bool CanGoBack() = 0;
    virtual bool CanGoForward() = 0;
    virtual void StopLoad() = 0;
    /** Queues the message for the given side of this browser; false when it cannot be delivered. */
    virtual bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) = 0;
};
