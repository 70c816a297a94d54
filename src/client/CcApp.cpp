// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcApp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>

#include "client/BuildInfo.h"
#include "client/CcAppDelayedShutdownManager.h"
#include "client/CcAppModuleRestartManager.h"
#include "client/CommandLine.h"
#include "client/QtAppDelayedShutdownManager.h"
#include "client/StartTimeLog.h"
#include "client/interfaces/AbstractCcAppCore.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"
#include "client/interfaces/AbstractCcAppMainWindowManager.h"
#include "client/interfaces/AbstractCcAppModuleUpdater.h"
#include "client/interfaces/AbstractCcAppRunStats.h"
#include "client/interfaces/AbstractCcAppServices.h"
#include "client/interfaces/AbstractCcAppTrayIcon.h"
#include "client/notifications/AbstractCcAppNotificationsModule.h"
#include "client/notifications/AbstractWidgetActiveStateTracker.h"
#include "client/settings/AppInfo.h"
#include "client/settings/RunInfo.h"
#include "client/wbahost/AbstractCcAppWbaCore.h"
#include "client/wbahost/AbstractCcAppWbaModuleChecker.h"
#include "client/wbahost/CcAppMessageBox.h"
#include "kescl/instance/AbstractAppStateManager.h"
#include "kescl/instance/QtAppSystemWideState.h"

namespace
{
// Every copy of the program passes the same key to createAppStateManager, which is how a second
// copy can find the one already running.
const QString kInstanceKey = QStringLiteral("E7030016-D916-4E99-94BB-883FBF6929B1");
// Milliseconds (30 seconds) handed to becomePrimary when another copy holds the primary role.
constexpr int kClosingInstanceWaitMs = 30000;
} // namespace

CcApp::CcApp(int argc, char** argv, const QSharedPointer<RunInfo>& runInfo,
    const QSharedPointer<QtAppDelayedShutdownManager>& shutdownManager,
    const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, AbstractCcAppServices& services)
    : m_delayedShutdown(QSharedPointer<CcAppDelayedShutdownManager>::create(shutdownManager))
    , m_runInfo(runInfo)
    , m_shutdownManager(shutdownManager)
    , m_mainWindowManager(mainWindowManager)
    , m_argc(argc)
    , m_argv(argv)
    , m_services(services)
{
    // Marks the closing state however the loop ends, including quits that never went through
    // abortStart.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CcApp::onAboutToQuit);
}

CcApp::~CcApp() = default;

void CcApp::setComInitializer(ComInitializer* com)
{
    m_com = com;
}

// The order matters. The command line settles a hidden start and the install switches before the
// single-instance check. The core is made before the updater, run stats and notifications that
// take it. Each abort check follows a step that can abort.
void CcApp::start()
{
    parseCommandLine();
    if (m_startAborted) {
        return;
    }
    checkSingleInstance();
    StartTimeLog::step("single instance");
    if (m_startAborted) {
        return;
    }
    // A start with the autorun or hidden switch shows no splash.
    if (!m_startHidden && m_mainWindowManager) {
        m_mainWindowManager->mayShowUi();
        StartTimeLog::step("splash");
    }
    createCore();
    StartTimeLog::step("core services");
    createModuleUpdater();
    StartTimeLog::step("module updater");
    if (m_startAborted) {
        return;
    }
    // Run stats exist only on a first run. On later runs m_runStats stays null, so every report
    // here, in onWbaChecked and in createMainUi is skipped.
    if (m_runInfo->isFirstRun()) {
        m_runStats = m_services.createRunStats(m_core);
        if (m_runStats) {
            m_delayedShutdown->registerRunStats(m_runStats.data());
            m_runStats->report(QStringLiteral("startingUi"));
        }
    }
    createTrayIcon();
    StartTimeLog::step("tray icon");
    createNotificationsModule();
    StartTimeLog::step("notifications");
    // The start ends in onWbaChecked. This happens at once when no checker can be made, otherwise
    // when the checker emits finished.
    checkBrowserEngine();
}

bool CcApp::isStartAborted() const
{
    return m_startAborted;
}

bool CcApp::isFailedToInitialize() const
{
    return m_failedToInitialize;
}

bool CcApp::isCancelledByUser() const
{
    return m_cancelledByUser;
}

bool CcApp::isRestartAfterUpdates() const
{
    return m_restartAfterUpdates;
}

bool CcApp::isStartHidden() const
{
    return m_startHidden;
}

bool CcApp::needsRestart() const
{
    // Retried updates force a restart even when no core was made.
    if (m_restartAfterUpdates) {
        return true;
    }
    // Without a core (an install switch, a second instance) only the retried updates count.
    if (!m_core) {
        return false;
    }
    const QSharedPointer<CcAppModuleRestartManager> restartManager = m_core->moduleRestartManager();
    return restartManager && restartManager->isRestartNeeded();
}

QSharedPointer<AbstractCcAppMainWindow> CcApp::mainWindow() const
{
    return m_mainWindow;
}

int CcApp::finishAfterLoop()
{
    // Returns 0 unless initialization failed. On failure it returns 1, and the failure box is
    // shown only when the user did not cancel the engine check.
    if (!m_failedToInitialize) {
        return 0;
    }
    if (!m_cancelledByUser) {
        if (m_mainWindowManager) {
            m_mainWindowManager->hideMainWindow();
        }
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
            tr("App has failed to initialize. Please reinstall."));
        CcAppMessageBox::exec(box);
    }
    return 1;
}

CcApp::RestartPlan CcApp::planRestart() const
{
    RestartPlan plan;
    // Example: a started window the user hid gives hidden true and passArguments false. With no
    // window, as after retried updates, the old arguments are passed on unchanged.
    plan.due = needsRestart();
    if (plan.due) {
        plan.hidden = m_mainWindow && !m_mainWindow->isVisible();
        plan.passArguments = !m_mainWindow;
    }
    return plan;
}

void CcApp::teardown()
{
    // The UI objects go first. The entry library is released before shutdownEngine, and both only
    // when a WBA core exists. Otherwise the library stays until CcApp itself is destroyed.
    m_mainWindow.reset();
    m_trayIcon.reset();
    m_notifications.reset();
    m_mainWindowManager.reset();
    if (m_wbaCore) {
        m_entryLibrary.reset();
        m_wbaCore->shutdownEngine();
        m_wbaCore.reset();
    }
    m_moduleUpdater.reset();
    m_core.reset();
    m_stateManager.reset();
}

bool CcApp::isCommandLineInstall(int argc, char** argv)
{
    return CommandLine::hasSwitch(argc, argv, CommandLine::kInstall)
        || CommandLine::hasSwitch(argc, argv, CommandLine::kUninstall);
}

void CcApp::restartSelf(bool hidden, bool passArguments)
{
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
        restartArguments(hidden, passArguments, QCoreApplication::arguments()));
}

// Example: arguments {path, "--autorun"} with both flags set give {"--autorun", then the hidden
// switch}. mid(1) drops the program path.
QStringList CcApp::restartArguments(bool hidden, bool passArguments, const QStringList& arguments)
{
    QStringList result;
    if (passArguments) {
        result = arguments.mid(1);
    }
    if (hidden) {
        result << CommandLine::kHidden;
    }
    return result;
}

void CcApp::showAbout()
{
    // A second request while the box is open raises the open one. m_aboutBox points at a box on
    // this stack frame, so it is valid only while exec runs and is cleared right after.
    if (m_aboutBox) {
        m_aboutBox->raise();
        m_aboutBox->activateWindow();
        return;
    }
    QMessageBox box;
    m_aboutBox = &box;
    const QString product = productName();
    box.setTextFormat(Qt::RichText);
    box.setWindowTitle(tr("About %1").arg(product));
    box.setText(QStringLiteral("<b>%1</b>").arg(product)
        + tr("<p>%1 brings the reviews, menus, photos and ratings of places to eat to your desktop.</p>").arg(product)
        + QStringLiteral("<br><br>") + tr("Version") + QLatin1Char(' ') + appVersionString() + aboutSuffix()
        + QStringLiteral("<br><br>")
        + tr("%1 on the web: <a href=\"https://www.tavora.example/\">www.tavora.example</a>").arg(product));
    CcAppMessageBox::exec(box);
    m_aboutBox = nullptr;
}

QString CcApp::aboutSuffix() const
{
    // Empty outside test builds. Test builds add the revision, the branch and, when the WBA core
    // names its engine, that engine's name and version.
    if (!isTestVersion()) {
        return {};
    }
    QString engine;
    if (m_wbaCore && !m_wbaCore->engineShortName().isEmpty()) {
        engine = QStringLiteral("%1 v%2; ").arg(m_wbaCore->engineShortName(), m_wbaCore->engineVersion());
    }
    return QStringLiteral(" (%1; branch: %2; %3TEST MODE: ON)")
        .arg(QStringLiteral(TAV_SOURCE_REVISION), QStringLiteral(TAV_SOURCE_BRANCH), engine);
}

// There are three outcomes. A normal process builds the main UI. An engine subprocess ends without
// counting as a failure. Any failed check, creation or init sets m_failedToInitialize, which
// finishAfterLoop then reports.
void CcApp::onWbaChecked(bool ok)
{
    StartTimeLog::step("browser engine check");
    if (ok) {
        m_wbaCore = m_services.createWbaCore(m_core, m_runInfo, m_entryLibrary, m_notifications);
        const bool initialized = m_wbaCore && m_wbaCore->init(m_argc, m_argv);
        StartTimeLog::step("browser core");
        if (initialized) {
            if (!m_wbaCore->isEngineSubProcess()) {
                createMainUi();
                return;
            }
            // This process only served the engine; it ends quietly.
            abortStart();
            markClosingIfPrimary();
            return;
        }
    }
    // Read only on the failure path. A cancelled check makes finishAfterLoop skip its failure box
    // but still return 1.
    m_cancelledByUser = m_wbaChecker && m_wbaChecker->isCancelledByUser();
    if (m_runStats) {
        m_runStats->report(QStringLiteral("initWbaFailed"));
    }
    m_failedToInitialize = true;
    abortStart();
    markClosingIfPrimary();
}

void CcApp::onAboutToQuit()
{
    markClosingIfPrimary();
}

void CcApp::onTerminationRequested()
{
    // Shutdown is asked for first, then anything that would keep the start waiting is released.
    m_shutdownManager->shutdownApp();
    // The start may still wait for a retried install: the program ends without it.
    if (m_moduleUpdater) {
        m_moduleUpdater->giveUpPendingInstalls();
    }
    // Quitting the main loop ends the boxes shown inside it, not those before or after it, nor one
    // that would come once the loop has ended (the failure box after an engine error box).
    CcAppMessageBox::closeAllForEnd();
}

void CcApp::onMainWindowReady()
{
    StartTimeLog::step("main window ready");
    // Run information is committed only here. A start that ends before the main window is ready
    // commits nothing.
    m_runInfo->commit();
    if (m_mainWindowManager) {
        m_mainWindowManager->setMainWindow(m_mainWindow);
    }
}

void CcApp::parseCommandLine()
{
    m_startHidden = CommandLine::hasSwitch(m_argc, m_argv, CommandLine::kAutorun)
        || CommandLine::hasSwitch(m_argc, m_argv, CommandLine::kHidden);
    if (isCommandLineInstall(m_argc, m_argv)) {
        // Only the install switch gives true. A command line holding only the uninstall switch
        // disables autorun.
        setCommandLineInstall(CommandLine::hasSwitch(m_argc, m_argv, CommandLine::kInstall));
        abortStart();
    }
}

void CcApp::setCommandLineInstall(bool install)
{
    // Example: the first install stores true and enables autorun. A later install finds true and
    // returns, keeping the user's choice. An uninstall stores false and disables autorun, so the
    // next install enables it again.
    QSettings settings;
    const QString onceKey = QStringLiteral("autorunRegisteredOnce");
    // A later "--install" keeps whatever the user chose since the first one.
    if (install && settings.value(onceKey, false).toBool()) {
        return;
    }
    settings.setValue(onceKey, install);
    settings.sync();
    setAutorunEnabled(install);
}

void CcApp::checkSingleInstance()
{
    m_stateManager = m_services.createAppStateManager(kInstanceKey);
    // With no state manager the single-instance check is skipped and the start goes on.
    if (!m_stateManager) {
        return;
    }
    if (!m_stateManager->initialize()) {
        qCritical("Failed to initialize app state manager");
        m_failedToInitialize = true;
        abortStart();
        return;
    }
    // The start goes on when this copy is primary or becomes primary within the wait.
    if (m_stateManager->isPrimary() || m_stateManager->becomePrimary(kClosingInstanceWaitMs)) {
        return;
    }
    // A second copy hands over to the running one. The box appears only on a visible start and
    // only when activation failed. Either way this copy aborts.
    if (!m_startHidden && !m_services.activateRunningInstance()) {
        QMessageBox box(
            QMessageBox::NoIcon, QCoreApplication::applicationName(), tr("Another instance is running already."));
        CcAppMessageBox::exec(box);
    }
    abortStart();
}

void CcApp::createCore()
{
    m_core = m_services.createCore();
    if (!m_core) {
        return;
    }
    const QSharedPointer<CcAppModuleRestartManager> restartManager = m_core->moduleRestartManager();
    if (restartManager) {
        // Restart requests from the module restart manager end the app through the same shutdown
        // manager as the tray and the window.
        connect(restartManager.data(), &CcAppModuleRestartManager::shutdownRequested, m_shutdownManager.data(),
            &QtAppDelayedShutdownManager::shutdownApp);
    }
}

void CcApp::createModuleUpdater()
{
    m_moduleUpdater = m_services.createModuleUpdater(m_core);
    if (!m_moduleUpdater) {
        return;
    }
    QStringList waiting;
    // installPendingUpdates fills waiting with the installs still pending. A non-empty list means
    // this copy must quit so they can run.
    m_moduleUpdater->installPendingUpdates(waiting);
    // Asked to end during the retries (log-out, a service stop): the start goes no further.
    if (m_shutdownManager->isShutdownAsked()) {
        abortStart();
        markClosingIfPrimary();
        return;
    }
    if (waiting.isEmpty()) {
        return;
    }
    // The retried installs run once this process has quit; a new copy starts afterwards.
    m_restartAfterUpdates = true;
    abortStart();
    markClosingIfPrimary();
}

void CcApp::createTrayIcon()
{
    m_trayIcon = m_services.createTrayIcon();
    if (!m_trayIcon) {
        return;
    }
    if (m_mainWindowManager) {
        connect(m_trayIcon.data(), &AbstractCcAppTrayIcon::activateMainWindow, m_mainWindowManager.data(),
            &AbstractCcAppMainWindowManager::activateMainWindow);
    }
    connect(m_trayIcon.data(), &AbstractCcAppTrayIcon::shutdownRequested, m_shutdownManager.data(),
        &QtAppDelayedShutdownManager::shutdownApp);
    connect(m_trayIcon.data(), &AbstractCcAppTrayIcon::showAbout, this, &CcApp::showAbout);
}

void CcApp::createNotificationsModule()
{
    // m_trayIcon may be null here and is passed on as it is.
    m_notifications = m_services.createNotificationsModule(m_trayIcon, m_com);
    if (m_notifications) {
        m_notifications->init();
    }
}

void CcApp::checkBrowserEngine()
{
    m_entryLibrary = m_services.createWbaEntryLibrary();
    AbstractCcAppWbaModuleChecker* checker
        = m_services.createWbaModuleChecker(m_entryLibrary, m_core, m_mainWindowManager, this);
    if (!checker) {
        // No way to bind an engine: the start ends as a failed check does.
        onWbaChecked(false);
        return;
    }
    // Kept so that a failure in onWbaChecked can ask whether the user cancelled.
    m_wbaChecker = checker;
    connect(checker, &AbstractCcAppWbaModuleChecker::finished, this, &CcApp::onWbaChecked);
    checker->check();
}

void CcApp::createMainUi()
{
    m_mainWindow = m_services.createMainWindow(m_wbaCore);
    // A missing main window counts as a failed start, the same as a failed engine init.
    if (!m_mainWindow) {
        m_failedToInitialize = true;
        abortStart();
        markClosingIfPrimary();
        return;
    }
    AbstractCcAppMainWindow* window = m_mainWindow.data();
    if (m_mainWindowManager) {
        connect(window, &AbstractCcAppMainWindow::activateRequested, m_mainWindowManager.data(),
            &AbstractCcAppMainWindowManager::activateMainWindow);
    }
    if (m_notifications) {
        connect(window, &AbstractCcAppMainWindow::activeStateChanged, m_notifications.data(),
            &AbstractCcAppNotificationsModule::onMainWindowStateChanged);
    }
    // The window starts hidden and reaches the main window manager only when it signals ready.
    window->hide();
    connect(window, &AbstractCcAppMainWindow::ready, this, &CcApp::onMainWindowReady);
    connect(window, &AbstractCcAppMainWindow::shutdownRequested, m_shutdownManager.data(),
        &QtAppDelayedShutdownManager::shutdownApp);
    m_delayedShutdown->registerMainWindow(window);
    connect(window, &AbstractCcAppMainWindow::showAbout, this, &CcApp::showAbout);
    if (m_runStats) {
        // Connected after onMainWindowReady, so it runs after the run information is committed.
        AbstractCcAppRunStats* runStats = m_runStats.data();
        connect(window, &AbstractCcAppMainWindow::ready, runStats,
            [runStats]() { runStats->report(QStringLiteral("uiReady")); });
    }
    StartTimeLog::step("main window");
    // The web view is made after the ready connections, so a ready emitted during creation still
    // reaches onMainWindowReady and the run stats.
    window->createWebView();
    StartTimeLog::step("web view");

    // One tracker feeds both the module restart manager and notifications. Either link is skipped
    // when its receiver is missing.
    AbstractWidgetActiveStateTracker* tracker = m_services.createActiveStateTracker(window);
    if (tracker) {
        if (m_core && m_core->moduleRestartManager()) {
            connect(tracker, &AbstractWidgetActiveStateTracker::stateChanged, m_core->moduleRestartManager().data(),
                &CcAppModuleRestartManager::onAppActiveStateChanged);
        }
        if (m_notifications) {
            connect(tracker, &AbstractWidgetActiveStateTracker::stateChanged, m_notifications.data(),
                &AbstractCcAppNotificationsModule::onAppActiveStateChanged);
        }
    }
    StartTimeLog::step("active state tracker");
}

void CcApp::abortStart()
{
    // Every abort sets the flag that start checks and also asks for shutdown. Callers that may
    // hold the primary role call markClosingIfPrimary as well.
    m_startAborted = true;
    requestShutdown(m_shutdownManager);
}

void CcApp::markClosingIfPrimary()
{
    // Only the primary copy changes the system-wide state. It is called from several end paths,
    // including aboutToQuit, so it may run more than once.
    if (m_stateManager && m_stateManager->isPrimary()) {
        m_stateManager->setState(QtAppSystemWideState::StateClosing);
    }
}
