// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppModuleUpdateManagerSerializer.h"

#include <QFile>

#include "client/updates/AbstractQtAppUpdateManagersPersistStatesManager.h"
#include "client/updates/BaseModuleUpdateChecker.h"
#include "client/updates/BaseModuleUpdateManager.h"
#include "client/updates/ModuleManager.h"
#include "client/updates/ModuleUpdateInfo.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"
#include "client/updates/ModuleUpdateManagerSnapshot.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/QtAppModuleUpdateDataRetriever.h"
#include "kescl/data/qt/DataFileProvider.h"
#include "kescl/serialization/kesJson2Serialization.h"

namespace
{
// The two stages a saved row can resume at: the offer right after the check, or the installer
// already downloaded and waiting for its check.
constexpr qint32 kStageOffered = static_cast<qint32>(ModuleUpdateStage::checkForUpdate);
constexpr qint32 kStageDownloaded = static_cast<qint32>(ModuleUpdateStage::checkDownloadedData);
constexpr qint32 kStateIdle = static_cast<qint32>(ModuleUpdateState::idle);
constexpr qint32 kStateSucceeded = static_cast<qint32>(ModuleUpdateState::succeeded);
} // namespace

QtAppModuleUpdateManagerSerializer::QtAppModuleUpdateManagerSerializer(
    const std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager>& store,
    const std::shared_ptr<ModuleManager>& moduleManager)
    : m_store(store)
    , m_moduleManager(moduleManager)
{
}

QtAppModuleUpdateManagerSerializer::~QtAppModuleUpdateManagerSerializer() = default;

bool QtAppModuleUpdateManagerSerializer::saveOrRestore(bool save, BaseModuleUpdateManager* manager,
    ModuleUpdateManagerSnapshot& snapshot, ModuleUpdateManagerCustomizer* customizer)
{
    // With no store or module there is neither a row key, the module's name, nor a version to
    // compare, so neither saving nor restoring can work.
    if (!m_store || !m_moduleManager) {
        return false;
    }
    return save ? this->save(manager, snapshot) : restore(snapshot, customizer);
}

std::unique_ptr<BaseModuleUpdateInfo> QtAppModuleUpdateManagerSerializer::newUpdateInfo()
{
    return std::make_unique<ModuleUpdateInfo>();
}

bool QtAppModuleUpdateManagerSerializer::save(
    BaseModuleUpdateManager* manager, const ModuleUpdateManagerSnapshot& snapshot)
{
    // A running or failed pipeline leaves the row of the last offer as it was.
    if (snapshot.state != kStateIdle && snapshot.state != kStateSucceeded) {
        return false;
    }
    if (!snapshot.checker || !snapshot.checker->isUpdateAvailable()) {
        return false;
    }
    // Only ModuleUpdateInfo replies are kept, since restore parses the row back into what
    // newUpdateInfo() makes, which is that same type.
    const auto* offered = dynamic_cast<const ModuleUpdateInfo*>(snapshot.checker->updateInfo());
    if (!offered) {
        return false;
    }
    ModuleUpdateInfo info(*offered);

    AppUpdateManagerPersistState row;
    row.currentVersion = QString::fromStdString(m_moduleManager->version());
    // The row always says succeeded, for an idle snapshot as well, because restore resumes only
    // succeeded rows.
    row.state = kStateSucceeded;
    row.info = QString::fromStdString(serializeToJsonText(info));
    row.stage = kStageOffered;
    // The file is recorded only when the manager reports the download done and the retriever's
    // provider is a file provider; otherwise the row resumes at the offer and the installer is
    // downloaded again.
    if (manager && manager->isDownloaded() && snapshot.retriever) {
        if (const auto file = std::dynamic_pointer_cast<DataFileProvider>(snapshot.retriever->dataProvider())) {
            row.file = QString::fromStdString(file->filePath());
            row.stage = kStageDownloaded;
        }
    }
    row.initiator = snapshot.initiator;
    row.initiatorId = snapshot.initiatorId;
    // A row that could not be written only costs a new check at the next start.
    m_store->save(QString::fromStdString(m_moduleManager->name()), row);
    return true;
}

bool QtAppModuleUpdateManagerSerializer::restore(
    ModuleUpdateManagerSnapshot& snapshot, ModuleUpdateManagerCustomizer* customizer)
{
    AppUpdateManagerPersistState row;
    if (!m_store->load(QString::fromStdString(m_moduleManager->name()), row)) {
        return false;
    }
    // An offer seen by another version of the program may be the very update now installed.
    if (row.currentVersion.toStdString() != m_moduleManager->version()) {
        return false;
    }
    // The snapshot takes the stored stage, state and initiator even when the restore fails further
    // down; the caller then gets false.
    snapshot.stage = row.stage;
    snapshot.state = row.state;
    snapshot.initiator = row.initiator;
    snapshot.initiatorId = row.initiatorId;
    if (row.state != kStateSucceeded || row.info.isEmpty() || !customizer) {
        return false;
    }

    std::shared_ptr<BaseModuleUpdateChecker> checker = customizer->createChecker(row.initiator, row.initiatorId);
    std::unique_ptr<BaseModuleUpdateInfo> info = newUpdateInfo();
    // A row whose JSON no longer parses into the reply type is not restored.
    if (!checker || !deserializeFromJsonText(*info, row.info.toStdString())) {
        return false;
    }
    checker->setUpdateInfo(std::move(info));
    snapshot.checker = checker;

    if (row.stage == kStageDownloaded) {
        // A downloaded row whose installer has gone fails the restore, though the snapshot already
        // holds the restored checker at this point.
        if (row.file.isEmpty() || !QFile::exists(row.file)) {
            return false;
        }
        std::shared_ptr<ModuleUpdateDataRetriever> retriever = customizer->createRetriever(checker->updateInfo());
        // Only this retriever type can be pointed at an existing file; a customizer that makes any
        // other retriever fails the restore.
        auto* fileRetriever = dynamic_cast<QtAppModuleUpdateDataRetriever*>(retriever.get());
        if (!fileRetriever) {
            return false;
        }
        fileRetriever->setFile(row.file);
        snapshot.retriever = retriever;
    }
    // An offer-only row ends here with a checker and no retriever, so the pipeline resumes before
    // the download.
    return true;
}
