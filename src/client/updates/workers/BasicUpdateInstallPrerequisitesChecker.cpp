// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/BasicUpdateInstallPrerequisitesChecker.h"

#include "client/updates/ModuleManager.h"

namespace
{
/** A module state that lets the install run whatever the settings; no module of ours reports it. */
constexpr qint32 kStateInstallAllowed = 2;
} // namespace

BasicUpdateInstallPrerequisitesChecker::BasicUpdateInstallPrerequisitesChecker(
    bool requireModuleState, bool allowInstallWhileQuitting)
    : m_requireModuleState(requireModuleState)
    , m_allowInstallWhileQuitting(allowInstallWhileQuitting)
{
}

bool BasicUpdateInstallPrerequisitesChecker::check()
{
    const qint32 state = m_moduleState;
    if (!m_requireModuleState || state == kStateInstallAllowed) {
        return true;
    }
    if (state == ModuleManager::kStateAboutToQuit && m_allowInstallWhileQuitting) {
        return true;
    }
    m_deferred = 1;
    return false;
}

qint32 BasicUpdateInstallPrerequisitesChecker::isDeferred() const
{
    return m_deferred;
}

void BasicUpdateInstallPrerequisitesChecker::setModuleState(qint32 moduleState)
{
    m_moduleState = moduleState;
}
