// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefBrowser.h"
#include "engine/CefFrame.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefResourceHandler.h"
#include "engine/CefTypes.h"

/** Makes the resource handlers of a scheme and domain; called on the IO thread. */
class CEF_EXPORT CefSchemeHandlerFactory : public virtual CefBase
{
public:
    /** A handler for the request, or null to let the engine handle it as without a factory. */
    virtual CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
        const CefString& schemeName, CefRefPtr<CefRequest> request)
        = 0;
};
