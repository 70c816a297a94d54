// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefTypes.h"
#include "engine/CefV8Context.h"

class CefBrowser;

/** One frame of a browser's page. Used on the UI thread; inert once the frame is gone. */
class CEF_EXPORT CefFrame : public virtual CefBase
{
public:
    /** False once the frame has been removed from its page. */
    virtual bool IsValid() = 0;
    virtual void LoadURL(const CefString& url) = 0;
    /** Navigates with the request's method, URL, headers and body. */
    virtual void LoadRequest(CefRefPtr<CefRequest> request) = 0;
    virtual CefString GetURL() = 0;
    virtual CefString GetName() = 0;
    virtual bool IsMain() = 0;
    /** Stable for the life of the frame; two objects of one frame have the same identifier. */
    virtual std::int64_t GetIdentifier() = 0;
    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    /** The script context of the frame's document; null when it has none. Renderer thread. */
    virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
};
