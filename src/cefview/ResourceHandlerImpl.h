// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "engine/CefResourceHandler.h"
#include "wba/ResourceHandler.h"

namespace WBA
{

/** The engine's resource handler over a host's; every call on the engine's IO thread. */
class ResourceHandlerImpl : public CefResourceHandler
{
public:
    explicit ResourceHandlerImpl(std::shared_ptr<ResourceHandler> handler);

    /** Only Handled takes the request; Refused and Default cancel it. */
    bool ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback) override;
    void GetResponseHeaders(
        CefRefPtr<CefResponse> response, std::int64_t& responseLength, CefString& redirectUrl) override;
    bool ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback> callback) override;
    /** The engine keeps the page's cookies for served requests as for any other. */
    bool CanGetCookie(const CefCookie& cookie) override;
    bool CanSetCookie(const CefCookie& cookie) override;
    void Cancel() override;

private:
    std::shared_ptr<ResourceHandler> m_handler;
};

} // namespace WBA
