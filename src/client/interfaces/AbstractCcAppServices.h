// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>
#include <QString>

class AbstractAppStateManager;
class AbstractCcAppCore;
class AbstractCcAppMainWindow;
class AbstractCcAppMainWindowManager;
class AbstractCcAppModuleUpdater;
class AbstractCcAppNotificationsModule;
class AbstractCcAppRunStats;
class AbstractCcAppTrayIcon;
class AbstractCcAppWbaCore;
class AbstractCcAppWbaModuleChecker;
class AbstractWidgetActiveStateTracker;
class ComInitializer;
class QObject;
class RunInfo;
class WbaEntryLibrary;

namespace FaultCourier
{
class Handler;
} // namespace FaultCourier

/**
 * Makes the services that the start sequence wires together. Every operation may answer null:
 * that service is absent, and the sequence goes on as it does without it. Used on the main thread.
 */
class AbstractCcAppServices
{
public:
    virtual ~AbstractCcAppServices() = default;

    /** Installs the crash handler; it stays installed while the answer lives. */
    virtual std::shared_ptr<FaultCourier::Handler> installCrashHandler() = 0;
    /** Initialises the universal-app features library, or COM in its place. */
    virtual std::shared_ptr<ComInitializer> initializeCom() = 0;
    virtual QSharedPointer<AbstractCcAppMainWindowManager> createMainWindowManager() = 0;

    /** The cross-process single-instance state under key. */
    virtual QSharedPointer<AbstractAppStateManager> createAppStateManager(const QString& key) = 0;
    /** Asks the running instance to show its main window; false when it has none to show. */
    virtual bool activateRunningInstance() = 0;

    virtual QSharedPointer<AbstractCcAppCore> createCore() = 0;
    virtual QSharedPointer<AbstractCcAppModuleUpdater> createModuleUpdater(
        const QSharedPointer<AbstractCcAppCore>& core)
        = 0;
    virtual QSharedPointer<AbstractCcAppRunStats> createRunStats(const QSharedPointer<AbstractCcAppCore>& core) = 0;
    virtual QSharedPointer<AbstractCcAppTrayIcon> createTrayIcon() = 0;
    virtual QSharedPointer<AbstractCcAppNotificationsModule> createNotificationsModule(
        const QSharedPointer<AbstractCcAppTrayIcon>& trayIcon, ComInitializer* com)
        = 0;

    /** The holder of the browser adapter library. */
    virtual std::shared_ptr<WbaEntryLibrary> createWbaEntryLibrary() = 0;
    /** A checker owned by parent. */
    virtual AbstractCcAppWbaModuleChecker* createWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent)
        = 0;
    virtual QSharedPointer<AbstractCcAppWbaCore> createWbaCore(const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<RunInfo>& runInfo, const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppNotificationsModule>& notifications)
        = 0;
    virtual QSharedPointer<AbstractCcAppMainWindow> createMainWindow(
        const QSharedPointer<AbstractCcAppWbaCore>& wbaCore)
        = 0;
    /** A tracker of the main window that counts visible as active, owned by the window. */
    virtual AbstractWidgetActiveStateTracker* createActiveStateTracker(AbstractCcAppMainWindow* mainWindow) = 0;
};
