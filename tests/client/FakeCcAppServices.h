// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QStringList>

#include "client/CcAppModuleRestartManager.h"
#include "client/interfaces/AbstractCcAppCore.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"
#include "client/interfaces/AbstractCcAppMainWindowManager.h"
#include "client/interfaces/AbstractCcAppModuleUpdater.h"
#include "client/interfaces/AbstractCcAppRunStats.h"
#include "client/interfaces/AbstractCcAppServices.h"
#include "client/interfaces/AbstractCcAppTrayIcon.h"
#include "client/notifications/AbstractCcAppNotificationsModule.h"
#include "client/notifications/AbstractWidgetActiveStateTracker.h"
#include "client/wbahost/AbstractCcAppWbaCore.h"
#include "client/wbahost/AbstractCcAppWbaModuleChecker.h"
#include "kescl/instance/AbstractAppStateManager.h"

/** The shared record of what the fakes were asked to do, in order. */
using FakeLog = QStringList;

// Single-instance state manager whose answers come from public flags and whose becomePrimary and
// setState calls are recorded in the shared log.
class FakeAppStateManager : public AbstractAppStateManager
{
    Q_OBJECT

public:
    explicit FakeAppStateManager(FakeLog& log);
    bool initialize() override;
    bool isPrimary() const override;
    bool becomePrimary(int timeoutMs) override;
    bool setState(int state) override;

    // Result of initialize.
    bool initializes = true;
    // Read by isPrimary and setState, and overwritten by becomePrimary with becomesPrimary.
    bool primary = true;
    // Outcome of becomePrimary, copied into primary when that call is made.
    bool becomesPrimary = false;

private:
    // Shared log owned by the services object, which must outlive this manager.
    FakeLog& m_log;
};

// Core that hands out a real module restart manager and null for its download factory and settings
// table.
class FakeCore : public AbstractCcAppCore
{
    Q_OBJECT

public:
    QSharedPointer<CcAppModuleRestartManager> moduleRestartManager() const override;
    QSharedPointer<AbstractDownloadFactory> downloadFactory() const override;
    QSharedPointer<SqlSettingsTable> webUiSettingsTable() const override;

    // Made with the core and returned unchanged by moduleRestartManager, so tests and CcApp share
    // one restart manager.
    QSharedPointer<CcAppModuleRestartManager> restartManager = QSharedPointer<CcAppModuleRestartManager>::create();
};

// Module updater whose pending installs come from the test and whose give-ups are counted.
class FakeModuleUpdater : public AbstractCcAppModuleUpdater
{
    Q_OBJECT

public:
    void installPendingUpdates(QStringList& modules) override;
    void giveUpPendingInstalls() override;

    // Copied into the caller's list by installPendingUpdates.
    QStringList waiting;
    // Number of giveUpPendingInstalls calls.
    int givenUp = 0;
};

// Run statistics that only record reported states in the shared log.
class FakeRunStats : public AbstractCcAppRunStats
{
    Q_OBJECT

public:
    explicit FakeRunStats(FakeLog& log);
    void report(const QString& state) override;

private:
    FakeLog& m_log;
};

// Tray icon wrapper that holds no system tray icon.
class FakeTrayIcon : public AbstractCcAppTrayIcon
{
    Q_OBJECT

public:
    QSharedPointer<QSystemTrayIcon> trayIcon() const override;
};

// Notifications module that logs its init and both active-state changes.
class FakeNotificationsModule : public AbstractCcAppNotificationsModule
{
    Q_OBJECT

public:
    explicit FakeNotificationsModule(FakeLog& log);
    bool init() override;
    void onMainWindowStateChanged(bool isActive) override;
    void onAppActiveStateChanged(bool isActive) override;

private:
    FakeLog& m_log;
};

// Engine checker whose outcome is fixed at construction and delivered from inside check().
class FakeWbaModuleChecker : public AbstractCcAppWbaModuleChecker
{
    Q_OBJECT

public:
    FakeWbaModuleChecker(FakeLog& log, bool ok, bool cancelled, QObject* parent);
    bool isCancelledByUser() const override;
    void check() override;

private:
    FakeLog& m_log;
    bool m_ok;
    bool m_cancelled;
};

// WBA core whose init result and sub-process answer are set by the test; it logs init and engine
// shutdown.
class FakeWbaCore : public AbstractCcAppWbaCore
{
    Q_OBJECT

public:
    explicit FakeWbaCore(FakeLog& log);
    bool init(int argc, char** argv) override;
    bool isEngineSubProcess() const override;
    void shutdownEngine() override;
    QString engineShortName() const override;
    QString engineVersion() const override;

    // Result of init.
    bool initializes = true;
    // Answer of isEngineSubProcess.
    bool subProcess = false;

private:
    FakeLog& m_log;
};

// Main window that logs its web-view creation, close preparation and destruction.
class FakeMainWindow : public AbstractCcAppMainWindow
{
    Q_OBJECT

public:
    explicit FakeMainWindow(FakeLog& log);
    ~FakeMainWindow() override;
    void createWebView() override;
    void prepareToClose() override;

    /** Whether prepareToClose() reports its browsers closed at once. */
    bool closesAtOnce = true;
    // Number of prepareToClose calls, read by testUpdateShutdownWaitsForInactiveWindow.
    int prepareToCloseCalls = 0;

private:
    FakeLog& m_log;
};

// Window manager whose methods only log their names.
class FakeMainWindowManager : public AbstractCcAppMainWindowManager
{
    Q_OBJECT

public:
    explicit FakeMainWindowManager(FakeLog& log);
    void mayShowUi() override;
    void hideMainWindow() override;
    void setMainWindow(const QSharedPointer<AbstractCcAppMainWindow>& window) override;
    void setInterimWindow(QWidget* window) override;
    void activateMainWindow() override;

private:
    FakeLog& m_log;
};

// Active-state tracker driven by the test through setActive instead of by widget state.
class FakeActiveStateTracker : public AbstractWidgetActiveStateTracker
{
    Q_OBJECT

public:
    using AbstractWidgetActiveStateTracker::AbstractWidgetActiveStateTracker;
    // Emits stateChanged with the given state at once.
    void setActive(bool isActive);

protected:
    void recompute() override;
};

/** Services whose presence and outcomes a test sets before the start. */
class FakeCcAppServices : public AbstractCcAppServices
{
public:
    // Outcome of the engine check: Absent makes no checker; Succeeds finishes true; Fails finishes
    // false; Cancelled finishes false and reports cancellation by the user.
    enum class EngineCheck
    {
        Absent,
        Succeeds,
        Fails,
        Cancelled
    };

    std::shared_ptr<FaultCourier::Handler> installCrashHandler() override;
    std::shared_ptr<ComInitializer> initializeCom() override;
    QSharedPointer<AbstractCcAppMainWindowManager> createMainWindowManager() override;
    QSharedPointer<AbstractAppStateManager> createAppStateManager(const QString& key) override;
    bool activateRunningInstance() override;
    QSharedPointer<AbstractCcAppCore> createCore() override;
    QSharedPointer<AbstractCcAppModuleUpdater> createModuleUpdater(
        const QSharedPointer<AbstractCcAppCore>& core) override;
    QSharedPointer<AbstractCcAppRunStats> createRunStats(const QSharedPointer<AbstractCcAppCore>& core) override;
    QSharedPointer<AbstractCcAppTrayIcon> createTrayIcon() override;
    QSharedPointer<AbstractCcAppNotificationsModule> createNotificationsModule(
        const QSharedPointer<AbstractCcAppTrayIcon>& trayIcon, ComInitializer* com) override;
    std::shared_ptr<WbaEntryLibrary> createWbaEntryLibrary() override;
    AbstractCcAppWbaModuleChecker* createWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, QObject* parent) override;
    QSharedPointer<AbstractCcAppWbaCore> createWbaCore(const QSharedPointer<AbstractCcAppCore>& core,
        const QSharedPointer<RunInfo>& runInfo, const std::shared_ptr<WbaEntryLibrary>& entryLibrary,
        const QSharedPointer<AbstractCcAppNotificationsModule>& notifications) override;
    QSharedPointer<AbstractCcAppMainWindow> createMainWindow(
        const QSharedPointer<AbstractCcAppWbaCore>& wbaCore) override;
    AbstractWidgetActiveStateTracker* createActiveStateTracker(AbstractCcAppMainWindow* mainWindow) override;

    // Shared by every fake this object makes, in the order of their calls; each fake keeps a
    // reference, so this object must outlive them.
    FakeLog log;
    // The fakes made; null when absent or not made.
    QSharedPointer<FakeAppStateManager> stateManager;
    QSharedPointer<FakeCore> core;
    QSharedPointer<FakeModuleUpdater> moduleUpdater;
    QSharedPointer<FakeWbaCore> wbaCore;
    QSharedPointer<FakeMainWindow> mainWindow;
    // Not owned: the services object never deletes it.
    FakeActiveStateTracker* tracker = nullptr;

    // What is present, and how it behaves.
    bool hasStateManager = true;
    // The three state flags are copied into the state manager when it is made, so they must be set
    // before start.
    bool stateInitializes = true;
    bool statePrimary = true;
    bool stateBecomesPrimary = false;
    // Answer of activateRunningInstance.
    bool runningInstanceHasWindow = false;
    bool hasCore = true;
    // Copied into the module updater when it is made; a non-empty list leads to a restart after
    // updates.
    QStringList pendingInstalls;
    // Succeeds by default, so a plain start reaches the main window.
    EngineCheck engineCheck = EngineCheck::Succeeds;
    bool wbaInitializes = true;
    bool wbaSubProcess = false;
    // When false, createMainWindow returns null.
    bool hasMainWindow = true;
    // Copied into the main window's closesAtOnce when it is made.
    bool windowClosesAtOnce = true;
};
