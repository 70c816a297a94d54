// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

namespace WBA
{

/**
 * The answer to a geolocation permission request. It has no virtual destructor: its maker's
 * shared pointer destroys it.
 */
class GeolocationCallback
{
public:
    /** Allows or denies the request. */
    virtual void Continue(bool allow) = 0;

protected:
    ~GeolocationCallback() = default;
};

} // namespace WBA
