// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ScriptedModuleUpdateSerializer.h"

#include "client/updates/BaseModuleUpdateManager.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"
#include "client/updates/ModuleUpdateManagerSnapshot.h"

ScriptedModuleUpdateSerializer::ScriptedModuleUpdateSerializer(Stored stored, std::shared_ptr<UpdateJournal> journal)
    : m_stored(std::move(stored))
    , m_journal(std::move(journal))
{
}

bool ScriptedModuleUpdateSerializer::saveOrRestore(bool save, BaseModuleUpdateManager* manager,
    ModuleUpdateManagerSnapshot& snapshot, ModuleUpdateManagerCustomizer* customizer)
{
    // Saving only journals and always succeeds; nothing is kept, and a later restore gives the
    // Stored values from construction.
    if (save) {
        // What a real serializer reads back from the manager while saving.
        m_journal->add(QStringLiteral("save %1 %2 downloaded %3")
                           .arg(snapshot.stage)
                           .arg(snapshot.state)
                           .arg(manager->isDownloaded() ? 1 : 0));
        return true;
    }
    snapshot.stage = m_stored.stage;
    snapshot.state = m_stored.state;
    snapshot.initiator = m_stored.initiator;
    snapshot.initiatorId = m_stored.initiatorId;
    std::shared_ptr<BaseModuleUpdateChecker> checker
        = customizer->createChecker(m_stored.initiator, m_stored.initiatorId);
    // A plan with made false leaves no checker, so no info is set and the snapshot's checker is
    // null.
    if (checker) {
        std::unique_ptr<BaseModuleUpdateInfo> info = newUpdateInfo();
        info->setVersion(m_stored.version);
        checker->setUpdateInfo(std::move(info));
    }
    snapshot.checker = checker;
    // Only stage 2 gets a retriever, made for the restored checker's info, or for no info when
    // there is no checker.
    if (m_stored.stage == 2) {
        snapshot.retriever = customizer->createRetriever(checker ? checker->updateInfo() : nullptr);
    }
    // The snapshot is filled even when restores is false, so a test can see what the manager does
    // with a refused restore.
    return m_stored.restores;
}

std::unique_ptr<BaseModuleUpdateInfo> ScriptedModuleUpdateSerializer::newUpdateInfo()
{
    return std::make_unique<BaseModuleUpdateInfo>();
}
