// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

#include "client/updates/BaseModuleUpdateWorker.h"

/** The worker that decides whether the install may run now, given the module's state. */
class ModuleUpdateInstallPrerequisitesChecker : public BaseModuleUpdateWorker
{
public:
    /** Whether the install may run now. */
    virtual bool check() = 0;
    /** 1 once a check has held the install back, else 0. */
    virtual qint32 isDeferred() const = 0;
    /** The module state the next check judges. */
    virtual void setModuleState(qint32 moduleState) = 0;
};
