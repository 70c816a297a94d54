// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"

/** Browser-side events of the engine. Called on the UI thread. */
class CEF_EXPORT CefBrowserProcessHandler : public virtual CefBase
{
public:
    /** The engine has started and browsers may be made. */
    virtual void OnContextInitialized() = 0;
};
