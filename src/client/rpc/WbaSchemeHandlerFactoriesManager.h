// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <vector>

#include "wba/SchemeHandlerFactory.h"

/**
 * The one factory registered for the web UI's scheme: asks its factories in the order they were
 * added. Filled on the main thread before the engine starts, then only read on engine threads.
 */
class WbaSchemeHandlerFactoriesManager : public WBA::SchemeHandlerFactory
{
public:
    void add(const std::shared_ptr<WBA::SchemeHandlerFactory>& factory);

    bool CanHandle(const std::wstring& scheme, const std::wstring& url) override;
    /** The handler of the first factory that accepts the request, null when none does. */
    std::shared_ptr<WBA::ResourceHandler> Create(
        const std::wstring& scheme, std::shared_ptr<WBA::Request> request) override;

private:
    std::vector<std::shared_ptr<WBA::SchemeHandlerFactory>> m_factories;
};
