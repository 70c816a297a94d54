// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"

/** A unit of work posted to one of the engine's threads with CefPostTask. */
class CEF_EXPORT CefTask : public virtual CefBase
{
public:
    /** Runs the work on the thread it was posted to. */
    virtual void Execute() = 0;
};
