// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

class BaseModuleUpdateInfo;
class BaseModuleUpdateManager;
class ModuleUpdateManagerCustomizer;
struct ModuleUpdateManagerSnapshot;

/** Stores an update manager's pipeline and brings it back at the next run. Owned by the manager. */
class ModuleUpdateManagerSerializer
{
public:
    ModuleUpdateManagerSerializer() = default;
    ModuleUpdateManagerSerializer(const ModuleUpdateManagerSerializer&) = delete;
    ModuleUpdateManagerSerializer& operator=(const ModuleUpdateManagerSerializer&) = delete;
    virtual ~ModuleUpdateManagerSerializer() = default;

    /** Stores snapshot (save) or fills it with what was stored, making workers with customizer. */
    virtual bool saveOrRestore(bool save, BaseModuleUpdateManager* manager, ModuleUpdateManagerSnapshot& snapshot,
        ModuleUpdateManagerCustomizer* customizer)
        = 0;
    /** An empty update information of the kind the module's checker holds. */
    virtual std::unique_ptr<BaseModuleUpdateInfo> newUpdateInfo() = 0;
};
