// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <string>

#include <QtGlobal>

#include "client/updates/FakeModuleUpdateWorkers.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"

/**
 * A serializer that restores a stored pipeline given by the test (a checker offering version and,
 * at stage 2, a retriever, both made by the customizer) and journals every save.
 */
class ScriptedModuleUpdateSerializer : public ModuleUpdateManagerSerializer
{
public:
    struct Stored
    {
        bool restores = true;
        qint32 stage = 0;
        qint32 state = 3;
        qint32 initiator = 0;
        qint32 initiatorId = 0;
        std::string version;
    };

    ScriptedModuleUpdateSerializer(Stored stored, std::shared_ptr<UpdateJournal> journal);

    bool saveOrRestore(bool save, BaseModuleUpdateManager* manager, ModuleUpdateManagerSnapshot& snapshot,
        ModuleUpdateManagerCustomizer* customizer) override;
    std::unique_ptr<BaseModuleUpdateInfo> newUpdateInfo() override;

private:
    Stored m_stored;
    std::shared_ptr<UpdateJournal> m_journal;
};
