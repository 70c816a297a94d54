// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ResourceHandlerImpl.h"

#include "cefview/CallbackImpl.h"
#include "cefview/RequestImpl.h"
#include "cefview/ResponseImpl.h"

namespace WBA
{

ResourceHandlerImpl::ResourceHandlerImpl(std::shared_ptr<ResourceHandler> handler)
    : m_handler(std::move(handler))
{
}

bool ResourceHandlerImpl::ProcessRequest(CefRefPtr<CefRequest> request, CefRefPtr<CefCallback> callback)
{
    // Request and callback are wrapped anew on each call; the three-way result is folded into the
    // engine's yes or no.
    return m_handler->ProcessRequest(std::make_shared<RequestImpl>(request), std::make_shared<CallbackImpl>(callback))
        == ResourceResult::Handled;
}

void ResourceHandlerImpl::GetResponseHeaders(
    CefRefPtr<CefResponse> response, std::int64_t& responseLength, CefString& redirectUrl)
{
    std::wstring redirect;
    m_handler->GetResponseHeaders(std::make_shared<ResponseImpl>(response), responseLength, redirect);
    // An empty redirect from the host leaves the engine's redirectUrl untouched; responseLength is
    // passed by reference, so the host writes it directly.
    if (!redirect.empty()) {
        redirectUrl = redirect;
    }
}

bool ResourceHandlerImpl::ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback> callback)
{
    // bytesRead is written by the host through the reference, and its result goes back to the
    // engine unchanged.
    return m_handler->ReadResponse(dataOut, bytesToRead, bytesRead, std::make_shared<CallbackImpl>(callback));
}

bool ResourceHandlerImpl::CanGetCookie(const CefCookie& /*cookie*/)
{
    return true;
}

bool ResourceHandlerImpl::CanSetCookie(const CefCookie& /*cookie*/)
{
    return true;
}

void ResourceHandlerImpl::Cancel()
{
    // Forwarded as is; the host handler is still held afterwards, since m_handler is not reset.
    m_handler->Cancel();
}

} // namespace WBA
