// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include "client/updates/ModuleUpdateInstallPrerequisitesChecker.h"

/**
 * Lets an install run at once, or only while the module is in a state that allows it (the
 * application about to quit, or the state 2 that permits it outright). Owned by the update manager.
 */
class BasicUpdateInstallPrerequisitesChecker : public ModuleUpdateInstallPrerequisitesChecker
{
public:
    BasicUpdateInstallPrerequisitesChecker(bool requireModuleState, bool allowInstallWhileQuitting);

    bool check() override;
    qint32 isDeferred() const override;
    void setModuleState(qint32 moduleState) override;

private:
    const bool m_requireModuleState;
    const bool m_allowInstallWhileQuitting;
    std::atomic<qint32> m_moduleState {0};
    std::atomic<qint32> m_deferred {0};
};
