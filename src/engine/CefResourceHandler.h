// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "engine/CefBase.h"
#include "engine/CefCallback.h"
#include "engine/CefCookie.h"
#include "engine/CefRefPtr.h"
#include "engine/CefRequest.h"
#include "engine/CefResponse.h"
#include "engine/CefTypes.h"

/**
 * Serves one request instead of the network. Every call comes on the IO thread, in the order
 * ProcessRequest, GetResponseHeaders, ReadResponse until the body ends; Cancel when the request
 * is abandoned before.
 */
class CEF_EXPORT CefResourceHandler : public virtual CefBase
{
public:
    /** True takes the request; callback's Continue follows once the headers are known. */
    virtual bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) = 0;
    /** Status, MIME type, body length (-1 unknown) and a redirect URL (empty for none). */
    virtual void GetResponseHeaders(
        CefRefPtr<CefResponse> response, std::int64_t& responseLength, CefString& redirectUrl)
        = 0;
    /** Copies up to bytesToRead bytes; true with 0 bytes waits for Continue, false ends the body. */
    virtual bool ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback> callback) = 0;
    /** Whether the cookie may go with the request. */
    virtual bool CanGetCookie(const CefCookie& cookie) = 0;
    /** Whether a cookie of the response may be stored. */
    virtual bool CanSetCookie(const CefCookie& cookie) = 0;
    virtual void Cancel() = 0;
};
