// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace WBA
{

class Browser;
class GeolocationCallback;

/** Answers geolocation permission requests; called on the engine's UI thread. */
class GeolocationHandler
{
public:
    virtual ~GeolocationHandler() = default;
    /** True means the host answers through callback, now or later; false denies at once. */
    virtual bool OnRequestGeolocationPermission(std::shared_ptr<Browser> browser, const std::wstring& requestingUrl,
        std::int32_t requestId, std::shared_ptr<GeolocationCallback> callback)
        = 0;
};

} // namespace WBA
