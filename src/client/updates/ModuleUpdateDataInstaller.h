// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/updates/BaseModuleUpdateWorker.h"

/** The worker of the install stage: runs the downloaded installer. */
class ModuleUpdateDataInstaller : public BaseModuleUpdateWorker
{
public:
    /** Runs the installer; blocks until it has finished or failed. */
    virtual bool install() = 0;
    /** Whether the installer is run through a query of the user's consent. */
    virtual bool installerQuery() const = 0;
    /** Whether the running install waits for another installer of the program folder to end. Any thread. */
    virtual bool isWaitingForOtherInstaller() const
    {
        return false;
    }
};
