// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"

/** Answers a resource-load veto that was put off; may be used from any thread. */
class CEF_EXPORT CefRequestCallback : public virtual CefBase
{
public:
    /** allow false cancels the request. */
    virtual void Continue(bool allow) = 0;
    virtual void Cancel() = 0;
};
