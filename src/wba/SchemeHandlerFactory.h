// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

namespace WBA
{

class Request;
class ResourceHandler;

/** Makes resource handlers for requests of a registered custom scheme; called on the engine's IO thread. */
class SchemeHandlerFactory
{
public:
    virtual ~SchemeHandlerFactory() = default;
    /** True when Create would serve url. */
    virtual bool CanHandle(const std::wstring& scheme, const std::wstring& url) = 0;
    /** A handler for request, or null for what CanHandle would refuse. */
    virtual std::shared_ptr<ResourceHandler> Create(const std::wstring& scheme, std::shared_ptr<Request> request) = 0;
};

} // namespace WBA
