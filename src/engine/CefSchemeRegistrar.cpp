// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefSchemeRegistrar.h"

#include "engine/EngineSchemeRegistry.h"

// Only a reference is kept, so the registry must outlive the registrar.
CefSchemeRegistrar::CefSchemeRegistrar(EngineSchemeRegistry& registry)
    : m_registry(registry)
{
}

bool CefSchemeRegistrar::AddCustomScheme(
    const CefString& schemeName, bool isStandard, bool isLocal, bool isDisplayIsolated)
{
    // The name is converted with QString::fromStdWString. The answer is the registry's.
    return m_registry.addScheme(QString::fromStdWString(schemeName), isStandard, isLocal, isDisplayIsolated);
}
