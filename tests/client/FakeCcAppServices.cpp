// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/FakeCcAppServices.h"

FakeAppStateManager::FakeAppStateManager(FakeLog& log)
    : m_log(log)
{
}

// Answers the test-set initializes flag without logging, so a test sees this call only through
// what CcApp does with the result.
bool FakeAppStateManager::initialize()
{
    return initializes;
}

bool FakeAppStateManager::isPrimary() const
{
    return primary;
}

// Logs the requested wait so tests can check it (testSingleInstance expects 30000), then copies
// becomesPrimary into primary; a later setState therefore succeeds only when the takeover
// succeeded.
bool FakeAppStateManager::becomePrimary(int timeoutMs)
{
    m_log << QStringLiteral("becomePrimary:%1").arg(timeoutMs);
    primary = becomesPrimary;
    return becomesPrimary;
}

// Logs every requested state, even one that is refused, and answers primary, so a secondary
// instance that never took over sees each setState fail.
bool FakeAppStateManager::setState(int state)
{
    m_log << QStringLiteral("setState:%1").arg(state);
    return primary;
}

// Hands out the same restartManager object on every call, so a test can call onShutdownRequested
// on exactly the manager CcApp listens to.
QSharedPointer<CcAppModuleRestartManager> FakeCore::moduleRestartManager() const
{
    return restartManager;
}

// Null: these tests never download, so callers get no factory.
QSharedPointer<AbstractDownloadFactory> FakeCore::downloadFactory() const
{
    return {};
}

QSharedPointer<SqlSettingsTable> FakeCore::webUiSettingsTable() const
{
    return {};
}

// Overwrites the out-list rather than appending, so after the call the caller's list equals
// waiting; a non-empty list is what makes CcApp restart after updates.
void FakeModuleUpdater::installPendingUpdates(QStringList& modules)
{
    modules = waiting;
}

// Only counted, not logged, so tests read givenUp rather than the log.
void FakeModuleUpdater::giveUpPendingInstalls()
{
    ++givenUp;
}

FakeRunStats::FakeRunStats(FakeLog& log)
    : m_log(log)
{
}

// Each state lands in the log as "report:<state>", so tests filter on that prefix to see which run
// states were sent and in which order.
void FakeRunStats::report(const QString& state)
{
    m_log << QStringLiteral("report:") + state;
}

FakeNotificationsModule::FakeNotificationsModule(FakeLog& log)
    : m_log(log)
{
}

bool FakeNotificationsModule::init()
{
    m_log << QStringLiteral("notifications");
    return true;
}

void FakeNotificationsModule::onMainWindowStateChanged(bool isActive)
{
    // The bool goes in as 1 or 0, so an active main window logs "windowActive:1".
    m_log << QStringLiteral("windowActive:%1").arg(isActive);
}

void FakeNotificationsModule::onAppActiveStateChanged(bool isActive)
{
    // Logged as 1 or 0; testUpdateShutdownWaitsForInactiveWindow looks for "appActive:1" after
    // setActive(true).
    m_log << QStringLiteral("appActive:%1").arg(isActive);
}

// Both outcomes are fixed here; the services derive them from EngineCheck, so Fails gives ok and
// cancelled both false, and only isCancelledByUser separates Fails from Cancelled.
FakeWbaModuleChecker::FakeWbaModuleChecker(FakeLog& log, bool ok, bool cancelled, QObject* parent)
    : AbstractCcAppWbaModuleChecker(parent)
    , m_log(log)
    , m_ok(ok)
    , m_cancelled(cancelled)
{
}

bool FakeWbaModuleChecker::isCancelledByUser() const
{
    return m_cancelled;
}

void FakeWbaModuleChecker::check()
{
    // The log entry comes before finished, so "check" is recorded even when the outcome is false.
    m_log << QStringLiteral("check");
    // A loadable adapter answers at once, inside the start.
    emit finished(m_ok);
}

FakeWbaCore::FakeWbaCore(FakeLog& log)
    : m_log(log)
{
}

// Arguments are ignored; "wbaInit" is logged on every call, including one that reports failure
// through initializes.
bool FakeWbaCore::init(int, char**)
{
    m_log << QStringLiteral("wbaInit");
    return initializes;
}

bool FakeWbaCore::isEngineSubProcess() const
{
    return subProcess;
}

// Logged so testTeardownReleasesWindowBeforeEngine can compare its position with "mainWindowGone".
void FakeWbaCore::shutdownEngine()
{
    m_log << QStringLiteral("shutdownEngine");
}

QString FakeWbaCore::engineShortName() const
{
    // Fixed name that testAboutBox expects in the test-mode about text.
    return QStringLiteral("CEF");
}

QString FakeWbaCore::engineVersion() const
{
    // Fixed version text that testAboutBox looks for after "CEF v".
    return QStringLiteral("3.2704.1434.gec3e9ed");
}

FakeMainWindow::FakeMainWindow(FakeLog& log)
    : m_log(log)
{
}

// Runs when the last shared reference drops, so the log position of "mainWindowGone" shows when
// CcApp released the window.
FakeMainWindow::~FakeMainWindow()
{
    m_log << QStringLiteral("mainWindowGone");
}

void FakeMainWindow::createWebView()
{
    m_log << QStringLiteral("createWebView");
}

// Counts and logs each request; with closesAtOnce false nothing follows, and the test must emit
// readyToClose itself to let the quit go on.
void FakeMainWindow::prepareToClose()
{
    ++prepareToCloseCalls;
    m_log << QStringLiteral("prepareToClose");
    if (closesAtOnce) {
        emit readyToClose();
    }
}

FakeMainWindowManager::FakeMainWindowManager(FakeLog& log)
    : m_log(log)
{
}

void FakeMainWindowManager::mayShowUi()
{
    // The manager's methods only log their names; tests check "mayShowUi", "hideMainWindow" and
    // "setMainWindow" in the shared log.
    m_log << QStringLiteral("mayShowUi");
}

void FakeMainWindowManager::hideMainWindow()
{
    m_log << QStringLiteral("hideMainWindow");
}

// The window is logged but not kept, so the manager never extends the window's life.
void FakeMainWindowManager::setMainWindow(const QSharedPointer<AbstractCcAppMainWindow>&)
{
    m_log << QStringLiteral("setMainWindow");
}

void FakeMainWindowManager::setInterimWindow(QWidget*)
{
    m_log << QStringLiteral("setInterimWindow");
}

void FakeMainWindowManager::activateMainWindow()
{
    m_log << QStringLiteral("activateMainWindow");
}

// Emits even when the state does not change, so every call reaches the listeners.
void FakeActiveStateTracker::setActive(bool isActive)
{
    emit stateChanged(isActive);
}

void FakeActiveStateTracker::recompute()
{
    // The test decides the state through setActive.
}

// Null icon: no real tray icon is made in tests.
QSharedPointer<QSystemTrayIcon> FakeTrayIcon::trayIcon() const
{
    return {};
}

// Null: no crash handler is installed.
std::shared_ptr<FaultCourier::Handler> FakeCcAppServices::installCrashHandler()
{
    return {};
}

std::shared_ptr<ComInitializer> FakeCcAppServices::initializeCom()
{
    return {};
}

// Each call makes a new manager on the shared log; Run calls it once and passes that manager to
// CcApp.
QSharedPointer<AbstractCcAppMainWindowManager> FakeCcAppServices::createMainWindowManager()
{
    return QSharedPointer<FakeMainWindowManager>::create(log);
}

// When hasStateManager is false this returns null and logs nothing; otherwise it logs the key,
// builds a fresh manager with the three state flags copied in at this moment and keeps it in
// stateManager.
QSharedPointer<AbstractAppStateManager> FakeCcAppServices::createAppStateManager(const QString& key)
{
    if (!hasStateManager) {
        return {};
    }
    log << QStringLiteral("stateManager:") + key;
    stateManager = QSharedPointer<FakeAppStateManager>::create(log);
    stateManager->initializes = stateInitializes;
    stateManager->primary = statePrimary;
    stateManager->becomesPrimary = stateBecomesPrimary;
    return stateManager;
}

// Logs the request and answers whether the running instance has a window to show.
bool FakeCcAppServices::activateRunningInstance()
{
    log << QStringLiteral("activateRunningInstance");
    return runningInstanceHasWindow;
}

// Null without logging when hasCore is false; otherwise the made core is kept so tests reach its
// restartManager.
QSharedPointer<AbstractCcAppCore> FakeCcAppServices::createCore()
{
    if (!hasCore) {
        return {};
    }
    log << QStringLiteral("core");
    core = QSharedPointer<FakeCore>::create();
    return core;
}

// The given core is ignored; pendingInstalls is copied now, so changing it after start has no
// effect on this updater.
QSharedPointer<AbstractCcAppModuleUpdater> FakeCcAppServices::createModuleUpdater(
    const QSharedPointer<AbstractCcAppCore>&)
{
    log << QStringLiteral("moduleUpdater");
    moduleUpdater = QSharedPointer<FakeModuleUpdater>::create();
    moduleUpdater->waiting = pendingInstalls;
    return moduleUpdater;
}

// Run stats are made without a log entry; only their reports are logged.
QSharedPointer<AbstractCcAppRunStats> FakeCcAppServices::createRunStats(const QSharedPointer<AbstractCcAppCore>&)
{
    return QSharedPointer<FakeRunStats>::create(log);
}

// "tray" marks when CcApp reached the tray; testFirstRunReportsStates checks that
// "report:startingUi" comes before it.
QSharedPointer<AbstractCcAppTrayIcon> FakeCcAppServices::createTrayIcon()
{
    log << QStringLiteral("tray");
    return QSharedPointer<FakeTrayIcon>::create();
}

QSharedPointer<AbstractCcAppNotificationsModule> FakeCcAppServices::createNotificationsModule(
    const QSharedPointer<AbstractCcAppTrayIcon>&, ComInitializer*)
{
    return QSharedPointer<FakeNotificationsModule>::create(log);
}

std::shared_ptr<WbaEntryLibrary> FakeCcAppServices::createWbaEntryLibrary()
{
    return {};
}

// Absent yields null with no log entry; otherwise the checker is made with the given parent, which
// owns it through QObject parenting. Succeeds maps to ok true; Cancelled to ok false and cancelled
// true; Fails to both false.
AbstractCcAppWbaModuleChecker* FakeCcAppServices::createWbaModuleChecker(const std::shared_ptr<WbaEntryLibrary>&,
    const QSharedPointer<AbstractCcAppCore>&, const QSharedPointer<AbstractCcAppMainWindowManager>&, QObject* parent)
{
    if (engineCheck == EngineCheck::Absent) {
        return nullptr;
    }
    return new FakeWbaModuleChecker(
        log, engineCheck == EngineCheck::Succeeds, engineCheck == EngineCheck::Cancelled, parent);
}

// A WBA core is always made, with no log entry at creation; its flags are copied from the services
// now, and "wbaInit" appears only when init is called.
QSharedPointer<AbstractCcAppWbaCore> FakeCcAppServices::createWbaCore(const QSharedPointer<AbstractCcAppCore>&,
    const QSharedPointer<RunInfo>&, const std::shared_ptr<WbaEntryLibrary>&,
    const QSharedPointer<AbstractCcAppNotificationsModule>&)
{
    wbaCore = QSharedPointer<FakeWbaCore>::create(log);
    wbaCore->initializes = wbaInitializes;
    wbaCore->subProcess = wbaSubProcess;
    return wbaCore;
}

// Null without logging when hasMainWindow is false; otherwise windowClosesAtOnce is copied into
// the new window, which is kept so tests can emit its signals.
QSharedPointer<AbstractCcAppMainWindow> FakeCcAppServices::createMainWindow(const QSharedPointer<AbstractCcAppWbaCore>&)
{
    if (!hasMainWindow) {
        return {};
    }
    log << QStringLiteral("mainWindow");
    mainWindow = QSharedPointer<FakeMainWindow>::create(log);
    mainWindow->closesAtOnce = windowClosesAtOnce;
    return mainWindow;
}

// Only a raw pointer is kept so tests can call setActive; the services object never deletes the
// tracker.
AbstractWidgetActiveStateTracker* FakeCcAppServices::createActiveStateTracker(AbstractCcAppMainWindow* mainWindow)
{
    tracker = new FakeActiveStateTracker(mainWindow);
    return tracker;
}
