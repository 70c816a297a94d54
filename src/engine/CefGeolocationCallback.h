// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"

/** The answer to one geolocation permission request; the first answer counts. */
class CEF_EXPORT CefGeolocationCallback : public virtual CefBase
{
public:
    virtual void Continue(bool allow) = 0;
};
