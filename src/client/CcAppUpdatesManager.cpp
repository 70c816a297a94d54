// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppUpdatesManager.h"

#include <QCoreApplication>

#include "client/CcAppCore.h"
#include "client/settings/AppInfo.h"
#include "client/updates/LocalUiModuleManager.h"
#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"
#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"
#include "client/updates/UpdateTargetModuleDetails.h"
#include "client/updates/workers/UpdateFolders.h"
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

// Both persist-state managers use the core's database manager, so core must not be null; the local
// UI module is ignored.
CcAppUpdatesManager::CcAppUpdatesManager(const QSharedPointer<CcAppCore>& core,
    const std::shared_ptr<ModuleManager>& programModule, const std::shared_ptr<LocalUiModuleManager>& /*localUiModule*/,
    QObject* parent)
    : QtAppUpdatesManager(std::make_shared<QtSqlAppUpdatePersistStatesManager>(core->databaseManager()),
        std::make_shared<QtSqlAppUpdateManagersPersistStatesManager>(core->databaseManager()), parent)
    , m_core(core)
{
    // The program is registered within the constructor, before CcAppModuleUpdater builds the
    // checks manager on this object.
    setupWholeAppModule(programModule);
}

CcAppUpdatesManager::~CcAppUpdatesManager() = default;

void CcAppUpdatesManager::setupWholeAppModule(const std::shared_ptr<ModuleManager>& programModule)
{
    // Whether the application folder is writable is judged once, here, and handed to the
    // customizer.
    const bool appDirWritable = isAppDirWritable(QCoreApplication::applicationDirPath());
    ModuleUpdaterSetup setup;
    // The update target is identified by the product name and the version string, converted to
    // std::string.
    setup.targetDetails
        = std::make_unique<UpdateTargetModuleDetails>(productName().toStdString(), appVersionString().toStdString());
    setup.customizer = std::make_unique<WholeAppModuleUpdateManagerCustomizer>(
        m_core->downloadFactory(), adminTasksSocketPath(), programModule, appDirWritable);
    // The same program module serves as the customizer's module and as the setup's module manager.
    setup.moduleManager = programModule;
    // The setup is moved in, with the unique pointers it holds.
    addModule(std::move(setup));
}
