// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefGeolocationCallback.h"
#include "engine/CefRefPtr.h"
#include "wba/GeolocationCallback.h"

namespace WBA
{

/** The host's answer to one geolocation permission request. */
class GeolocationCallbackImpl final : public GeolocationCallback
{
public:
    explicit GeolocationCallbackImpl(CefRefPtr<CefGeolocationCallback> callback);

    void Continue(bool allow) override;

private:
    CefRefPtr<CefGeolocationCallback> m_callback;
};

} // namespace WBA
