// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"

/** Resumes or ends an asynchronous resource request; may be used from any thread. */
class CEF_EXPORT CefCallback : public virtual CefBase
{
public:
    /** The headers are ready, or more of the body can be read. */
    virtual void Continue() = 0;
    /** Abandons the request. */
    virtual void Cancel() = 0;
};
