// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/updates/ModuleUpdateManagerSerializer.h"

class AbstractQtAppUpdateManagersPersistStatesManager;
class ModuleManager;

/**
 * Keeps a module's offered update, and its downloaded installer, in the "UpdatesManagers" table,
 * so that a restarted program of the same version resumes the pipeline without checking again.
 * Owned by the module's update manager; called on the update worker and on the main thread.
 */
class QtAppModuleUpdateManagerSerializer : public ModuleUpdateManagerSerializer
{
public:
    QtAppModuleUpdateManagerSerializer(const std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager>& store,
        const std::shared_ptr<ModuleManager>& moduleManager);
    ~QtAppModuleUpdateManagerSerializer() override;

    bool saveOrRestore(bool save, BaseModuleUpdateManager* manager, ModuleUpdateManagerSnapshot& snapshot,
        ModuleUpdateManagerCustomizer* customizer) override;
    /** An empty update-check reply. */
    std::unique_ptr<BaseModuleUpdateInfo> newUpdateInfo() override;

private:
    bool save(BaseModuleUpdateManager* manager, const ModuleUpdateManagerSnapshot& snapshot);
    bool restore(ModuleUpdateManagerSnapshot& snapshot, ModuleUpdateManagerCustomizer* customizer);

    std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager> m_store;
    std::shared_ptr<ModuleManager> m_moduleManager;
};
