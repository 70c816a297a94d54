// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/updates/BaseModuleUpdateWorker.h"

/** The worker that verifies the downloaded data before it may be installed. */
class ModuleUpdateDataChecker : public BaseModuleUpdateWorker
{
public:
    /** Verifies the downloaded data; the base accepts everything. */
    virtual bool check();
};
