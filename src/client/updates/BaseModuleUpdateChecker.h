// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/updates/BaseModuleUpdateWorker.h"

class BaseModuleUpdateInfo;

/** The worker of the first stage: asks the service whether an update is on offer, and keeps the answer. */
class BaseModuleUpdateChecker : public BaseModuleUpdateWorker
{
public:
    /** Asks the service; blocks until it has answered or failed. */
    virtual bool check() = 0;
    /** Whether the last check found an update on offer. */
    virtual bool isUpdateAvailable() const = 0;
    /** The update information held, owned by the checker; may be none before a successful check. */
    virtual const BaseModuleUpdateInfo* updateInfo() const = 0;
    /** Replaces the update information held. */
    virtual void setUpdateInfo(std::unique_ptr<BaseModuleUpdateInfo> info) = 0;
    /** Whether two update informations (either may be none) offer the same version. */
    virtual bool sameVersion(const BaseModuleUpdateInfo* a, const BaseModuleUpdateInfo* b) const = 0;
};
