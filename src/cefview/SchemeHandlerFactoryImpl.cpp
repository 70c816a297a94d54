// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/SchemeHandlerFactoryImpl.h"

#include "cefview/RequestImpl.h"
#include "cefview/ResourceHandlerImpl.h"

namespace WBA
{

SchemeHandlerFactoryImpl::SchemeHandlerFactoryImpl(std::shared_ptr<SchemeHandlerFactory> factory)
    : m_factory(std::move(factory))
{
}

CefRefPtr<CefResourceHandler> SchemeHandlerFactoryImpl::Create(CefRefPtr<CefBrowser> /*browser*/,
    CefRefPtr<CefFrame> /*frame*/, const CefString& schemeName, CefRefPtr<CefRequest> request)
{
    // With no host factory, every request for this scheme gets no handler.
    if (!m_factory) {
        return nullptr;
    }
    // The scheme name is converted to a wide string for the host, and each request gets its own
    // new wrapper around the handler the host returns.
    std::shared_ptr<ResourceHandler> handler = m_factory->Create(schemeName, std::make_shared<RequestImpl>(request));
    return handler ? new ResourceHandlerImpl(std::move(handler)) : nullptr;
}

} // namespace WBA
