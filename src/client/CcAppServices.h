// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/interfaces/AbstractCcAppServices.h"

/** The services tavdesk itself provides; a service that is not part of this build answers null. */
class CcAppServices : public AbstractCcAppServices
{
public:
    // Builds a crash handler whose dumps go to a private folder under the generic cache location;
    // when no such folder is found it only warns and still returns a handler.
    std::shared_ptr<FaultCourier::Handler> installCrashHandler() override;
    // Returns the initializer already initialised, so either the universal-app library is bound or
    // COM is.
    std::shared_ptr<ComInitializer> initializeCom() override;
    QSharedPointer<AbstractCcAppMainWindowManager> createMainWindowManager() override;
    QSharedPointer<AbstractAppStateManager> createAppStateManager(const QString& key) override;
    // True only when a main window titled with the product name is found; the show-main-window
    // message is then broadcast.
    bool activateRunningInstance() override;
    QSharedPointer<AbstractCcAppCore> createCore() override;
    // Answers null when core is not a CcAppCore.
    QSharedPointer<AbstractCcAppModuleUpdater> createModuleUpdater(
        const QSharedPointer<AbstractCcAppCore>& core) override;
    // A null core gives run stats with no factory, whose reports then send nothing.
    QSharedPointer<AbstractCcAppRunStats> createRunStats(const QSharedPointer<AbstractCcAppCore>& core) override;
    QSharedPointer<AbstractCcAppTrayIcon> createTrayIcon() override;
    // Toasts are set up only when com is given and has features; a null tray icon leaves the
    // module with a null icon.
    QSharedPointer<AbstractCcAppNotificationsModule> createNotificationsModule(
        const QSharedPointer<AbstractCcAppTrayIcon>& trayIcon, ComInitializer* com) override;
    std::shared_ptr<WbaEntryLibrary> createWbaEntryLibrary() override;
    AbstractCcAppWbaModuleChecker* createWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent) override;
    QSharedPointer<AbstractCcAppWbaCore> createWbaCore(const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<RunInfo>& runInfo, const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppNotificationsModule>& notifications) override;
    // Null unless wbaCore is a CcAppWbaCore.
    QSharedPointer<AbstractCcAppMainWindow> createMainWindow(
        const QSharedPointer<AbstractCcAppWbaCore>& wbaCore) override;
    // The tracker is parented to the main window and goes with it.
    AbstractWidgetActiveStateTracker* createActiveStateTracker(AbstractCcAppMainWindow* mainWindow) override;
};
