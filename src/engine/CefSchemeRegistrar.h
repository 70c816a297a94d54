// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefBase.h"
#include "engine/CefTypes.h"

class EngineSchemeRegistry;

/** Takes the application's custom schemes while the engine starts. */
class CEF_EXPORT CefSchemeRegistrar : public virtual CefBase
{
public:
    explicit CefSchemeRegistrar(EngineSchemeRegistry& registry);

    /** False for an empty or malformed name, or a scheme the engine already knows. */
    bool AddCustomScheme(const CefString& schemeName, bool isStandard, bool isLocal, bool isDisplayIsolated);

private:
    EngineSchemeRegistry& m_registry;
};
