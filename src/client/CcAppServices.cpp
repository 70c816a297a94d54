// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "CcAppServices.h"

#include "client/AbstractAppStateManager.h"
#include "client/AbstractCcAppCore.h"
#include "client/AbstractCcAppMainWindow.h"
#include "client/AbstractCcAppMainWindowManager.h"
#include "client/AbstractCcAppModuleUpdater.h"
#include "client/AbstractCcAppNotificationsModule.h"
#include "client/AbstractCcAppRunStats.h"
#include "client/AbstractCcAppTrayIcon.h"
#include "client/AbstractCcAppWbaCore.h"
#include "client/AbstractCcAppWbaModuleChecker.h"

// Each service below arrives with the subsystem that provides it; until then it is absent.

std::shared_ptr<FaultCourier::Handler> CcAppServices::installCrashHandler()
{
    return {};
}

std::shared_ptr<ComInitializer> CcAppServices::initializeCom()
{
    return {};
}

QSharedPointer<AbstractCcAppMainWindowManager> CcAppServices::createMainWindowManager()
{
    return {};
}

QSharedPointer<AbstractAppStateManager> CcAppServices::createAppStateManager(const QString&)
{
    return {};
}

bool CcAppServices::activateRunningInstance()
{
    return false;
}

QSharedPointer<AbstractCcAppCore> CcAppServices::createCore()
{
    return {};
}

QSharedPointer<AbstractCcAppModuleUpdater> CcAppServices::createModuleUpdater(const QSharedPointer<AbstractCcAppCore>&)
{
    return {};
}

QSharedPointer<AbstractCcAppRunStats> CcAppServices::createRunStats(const QSharedPointer<AbstractCcAppCore>&)
{
    return {};
}

QSharedPointer<AbstractCcAppTrayIcon> CcAppServices::createTrayIcon()
{
    return {};
}

QSharedPointer<AbstractCcAppNotificationsModule> CcAppServices::createNotificationsModule(
    const QSharedPointer<AbstractCcAppTrayIcon>&, ComInitializer*)
{
    return {};
}

std::shared_ptr<WbaEntryLibrary> CcAppServices::createWbaEntryLibrary()
{
    return {};
}

AbstractCcAppWbaModuleChecker* CcAppServices::createWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>&,
    const QSharedPointer<AbstractCcAppCore>&, const QSharedPointer<AbstractCcAppMainWindowManager>&, QObject*)
{
    return nullptr;
}

QSharedPointer<AbstractCcAppWbaCore> CcAppServices::createWbaCore(const QSharedPointer<AbstractCcAppCore>&,
    const QSharedPointer<RunInfo>&, const std::shared_ptr<WbaEntryLibrary>&,
    const QSharedPointer<AbstractCcAppNotificationsModule>&)
{
    return {};
}

QSharedPointer<AbstractCcAppMainWindow> CcAppServices::createMainWindow(const QSharedPointer<AbstractCcAppWbaCore>&)
{
    return {};
}

AbstractWidgetActiveStateTracker* CcAppServices::createActiveStateTracker(AbstractCcAppMainWindow*)
{
    return nullptr;
}
