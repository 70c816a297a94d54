// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppModuleUpdater.h"

#include "client/CcAppUpdatesManager.h"
#include "client/updates/LocalUiModuleManager.h"
#include "client/updates/QtAppModuleManager.h"
#include "client/updates/QtAppUpdatesChecksManager.h"

namespace
{
// The updates keep the program's module by a standard shared pointer; the core keeps its own
// reference, so the module goes with the core, on the main thread.
std::shared_ptr<ModuleManager> sharedModule(const QSharedPointer<QtAppModuleManager>& module)
{
    if (!module) {
        return nullptr;
    }
    return std::shared_ptr<ModuleManager>(module.data(), [held = module](ModuleManager*) mutable { held.reset(); });
}
} // namespace

CcAppModuleUpdater::CcAppModuleUpdater(const QSharedPointer<CcAppCore>& core,
    const QSharedPointer<QtAppModuleManager>& programModule, const std::shared_ptr<LocalUiModuleManager>& localUiModule,
    QObject* parent)
    : AbstractCcAppModuleUpdater(parent)
    , m_updatesManager(QSharedPointer<CcAppUpdatesManager>::create(core, sharedModule(programModule), localUiModule))
{
    m_checksManager
        = QSharedPointer<QtAppUpdatesChecksManager>::create(m_updatesManager.staticCast<QtAppUpdatesManager>());
}

CcAppModuleUpdater::~CcAppModuleUpdater()
{
    m_checksManager.reset();
    m_updatesManager.reset();
}

void CcAppModuleUpdater::installPendingUpdates(QStringList& modules)
{
    m_updatesManager->installPendingUpdates(modules);
}

void CcAppModuleUpdater::giveUpPendingInstalls()
{
    m_updatesManager->giveUpPendingInstalls();
}

QSharedPointer<CcAppUpdatesManager> CcAppModuleUpdater::updatesManager() const
{
    return m_updatesManager;
}

QSharedPointer<QtAppUpdatesChecksManager> CcAppModuleUpdater::checksManager() const
{
    return m_checksManager;
}
