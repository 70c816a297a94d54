// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"

#include "wba/Request.h"

void WbaSchemeHandlerFactoriesManager::add(const std::shared_ptr<WBA::SchemeHandlerFactory>& factory)
{
    // Nulls are dropped here, so the loops below can call every entry without a check.
    if (factory) {
        m_factories.push_back(factory);
    }
}

bool WbaSchemeHandlerFactoriesManager::CanHandle(const std::wstring& scheme, const std::wstring& url)
{
    for (const auto& factory : m_factories) {
        // One accepting factory is enough; the scheme is passed on unchanged.
        if (factory->CanHandle(scheme, url)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<WBA::ResourceHandler> WbaSchemeHandlerFactoriesManager::Create(
    const std::wstring& scheme, std::shared_ptr<WBA::Request> request)
{
    if (!request) {
        return nullptr;
    }
    const std::wstring url = request->GetUrl();
    for (const auto& factory : m_factories) {
        if (factory->CanHandle(scheme, url)) {
            // Only the first accepting factory is asked to create; if it returns null, no later
            // factory is tried, so the order of add() calls decides between two factories that
            // claim one host.
            return factory->Create(scheme, request);
        }
    }
    return nullptr;
}
