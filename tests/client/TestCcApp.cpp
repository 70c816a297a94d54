// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <algorithm>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "client/CcApp.h"
#include "client/CcAppServices.h"
#include "client/FakeCcAppServices.h"
#include "client/QtAppDelayedShutdownManager.h"
#include "client/settings/AppInfo.h"
#include "client/settings/RunInfo.h"
#include "support/TestClientProfile.h"
#include "support/TestEventLoop.h"

// Lets EngineCheck serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(FakeCcAppServices::EngineCheck)

namespace
{
// Plays the user at every modal message box: notes its text and closes it.
class MessageBoxCloser
{
public:
    // Polls every 5 ms, so boxes are closed only while an event loop runs, such as a modal box's
    // own loop; the timer stops when the closer is destroyed.
    MessageBoxCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                texts << box->text();
                icons << box->icon();
                box->done(0);
            }
        });
        m_timer.start(5);
    }

    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

/** One start of the application object over fake services, with its command line. */
struct Run
{
    // argv holds pointers into storage's byte arrays and ends with nullptr, so storage stays a
    // member and is not changed afterwards; argc is storage.size(), which leaves out the trailing
    // nullptr.
    explicit Run(FakeCcAppServices& services, const QStringList& arguments = {QStringLiteral("/opt/tavora/tavdesk")})
    {
        for (const QString& a : arguments) {
            storage << a.toLocal8Bit();
        }
        for (QByteArray& a : storage) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        runInfo = QSharedPointer<RunInfo>::create();
        shutdownManager = QSharedPointer<QtAppDelayedShutdownManager>::create();
        // Taken from the services so the manager's log entries land in services.log.
        mainWindowManager = services.createMainWindowManager();
        app = std::make_unique<CcApp>(
            int(storage.size()), argv.data(), runInfo, shutdownManager, mainWindowManager, services);
    }

    /** Runs the event loop until the shutdown manager quits it; false when it never does. */
    bool loopQuits()
    {
        return TestEventLoop::runUntilQuit([this]() { return shutdownManager->exec(); })
            && shutdownManager->isQuitDone();
    }

    QList<QByteArray> storage;
    std::vector<char*> argv;
    QSharedPointer<RunInfo> runInfo;
    QSharedPointer<QtAppDelayedShutdownManager> shutdownManager;
    QSharedPointer<AbstractCcAppMainWindowManager> mainWindowManager;
    std::unique_ptr<CcApp> app;
};
} // namespace

class TestCcApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void testCommandLine_data();
    void testCommandLine();
    void testEngineCheckOutcome_data();
    void testEngineCheckOutcome();
    void testFirstRunReportsStates();
    void testLaterRunReportsNothing();
    void testSingleInstance_data();
    void testSingleInstance();
    void testRetriedInstallsRestartWithArguments();
    void testRestartPlanFollowsMainWindow_data();
    void testRestartPlanFollowsMainWindow();
    void testRestartArguments_data();
    void testRestartArguments();
    void testWithoutServicesOnlyRetriedInstallsRestart();
    void testTeardownReleasesWindowBeforeEngine();
    void testUpdateShutdownWaitsForInactiveWindow();
    void testAboutBox_data();
    void testAboutBox();

private:
    std::unique_ptr<TestClientProfile> m_env;
};

void TestCcApp::initTestCase()
{
    // Settings paths are fixed at first use, so one scratch profile serves the whole run.
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
}

void TestCcApp::init()
{
    // Clearing settings and autorun before each row keeps one row's registration from leaking into
    // the next.
    QSettings().clear();
    QSettings().sync();
    setAutorunEnabled(false);
}

// Rows show that a switch matches anywhere inside any argument, even the program path:
// "x--hiddenx" hides the start. With both --install and --uninstall, the result matches --install
// whatever their order.
void TestCcApp::testCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("onceBefore");
    QTest::addColumn<bool>("autorunBefore");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("installStep");
    QTest::addColumn<bool>("autorunAfter");
    QTest::addColumn<bool>("onceAfter");

    const QString program = QStringLiteral("/opt/tavora/tavdesk");
    QTest::addRow("no switch") << QStringList {program} << false << false << false << false << false << false;
    QTest::addRow("--autorun") << QStringList {program, "--autorun"} << false << false << true << false << false
                               << false;
    QTest::addRow("--hidden inside a word")
        << QStringList {program, "x--hiddenx"} << false << false << true << false << false << false;
    QTest::addRow("switch in the program path")
        << QStringList {"/opt/--hidden/tavdesk"} << false << false << true << false << false << false;
    QTest::addRow("--install first time")
        << QStringList {program, "--install"} << false << false << false << true << true << true;
    QTest::addRow("--install after autorun was switched off")
        << QStringList {program, "--install"} << true << false << false << true << false << true;
    QTest::addRow("--uninstall") << QStringList {program, "--uninstall"} << true << true << false << true << false
                                 << false;
    QTest::addRow("--install and --uninstall")
        << QStringList {program, "--uninstall", "--install"} << false << false << false << true << true << true;
    QTest::addRow("both once registered")
        << QStringList {program, "--install", "--uninstall"} << true << false << false << true << false << true;
    QTest::addRow("--install in the program path")
        << QStringList {"/tmp/--install/tavdesk"} << false << false << false << true << true << true;
}

void TestCcApp::testCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, onceBefore);
    QFETCH(bool, autorunBefore);
    QFETCH(bool, hidden);
    QFETCH(bool, installStep);
    QFETCH(bool, autorunAfter);
    QFETCH(bool, onceAfter);

    // The stored autorunRegisteredOnce flag decides whether --install turns autorun on: false
    // gives autorun on, true leaves it off.
    QSettings().setValue(QStringLiteral("autorunRegisteredOnce"), onceBefore);
    // Turning autorun off need not succeed; a row that wants it on must manage to set it.
    QVERIFY(setAutorunEnabled(autorunBefore) || !autorunBefore);

    FakeCcAppServices services;
    Run run(services, arguments);
    run.app->start();

    QCOMPARE(run.app->isStartHidden(), hidden);
    QCOMPARE(run.app->isStartAborted(), installStep);
    QCOMPARE(isAutorunEnabled(), autorunAfter);
    QCOMPARE(QSettings().value(QStringLiteral("autorunRegisteredOnce"), false).toBool(), onceAfter);
    if (installStep) {
        // Nothing else is made, and the program ends by itself with exit code 0.
        QVERIFY(!services.log.contains(QStringLiteral("core")));
        QVERIFY(run.loopQuits());
        QCOMPARE(run.app->finishAfterLoop(), 0);
    } else {
        // mayShowUi is logged exactly when the start is not hidden.
        QCOMPARE(services.log.contains(QStringLiteral("mayShowUi")), !hidden);
    }
}

// Example row "install cancelled": no window, failed and cancelled both true, no box, exit code 1;
// "engine sub-process" makes no window yet counts as neither failed nor cancelled and exits 0.
void TestCcApp::testEngineCheckOutcome_data()
{
    QTest::addColumn<FakeCcAppServices::EngineCheck>("check");
    QTest::addColumn<bool>("wbaInitializes");
    QTest::addColumn<bool>("subProcess");
    QTest::addColumn<bool>("windowMade");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<int>("exitCode");

    using E = FakeCcAppServices::EngineCheck;
    QTest::addRow("engine binds") << E::Succeeds << true << false << true << false << false << false << 0;
    QTest::addRow("no engine check") << E::Absent << true << false << false << true << false << true << 1;
    QTest::addRow("install failed") << E::Fails << true << false << false << true << false << true << 1;
    QTest::addRow("install cancelled") << E::Cancelled << true << false << false << true << true << false << 1;
    QTest::addRow("engine start fails") << E::Succeeds << false << false << false << true << false << true << 1;
    QTest::addRow("engine sub-process") << E::Succeeds << true << true << false << false << false << false << 0;
}

void TestCcApp::testEngineCheckOutcome()
{
    QFETCH(FakeCcAppServices::EngineCheck, check);
    QFETCH(bool, wbaInitializes);
    QFETCH(bool, subProcess);
    QFETCH(bool, windowMade);
    QFETCH(bool, failed);
    QFETCH(bool, cancelled);
    QFETCH(bool, boxShown);
    QFETCH(int, exitCode);

    FakeCcAppServices services;
    services.engineCheck = check;
    services.wbaInitializes = wbaInitializes;
    services.wbaSubProcess = subProcess;
    Run run(services);
    run.app->start();

    QCOMPARE(!run.app->mainWindow().isNull(), windowMade);
    QCOMPARE(run.app->isFailedToInitialize(), failed);
    QCOMPARE(run.app->isCancelledByUser(), cancelled);
    // A start counts as aborted exactly when no main window was made.
    QCOMPARE(run.app->isStartAborted(), !windowMade);
    if (!windowMade) {
        QVERIFY(run.loopQuits());
        // The primary instance tells newcomers that it is closing.
        QVERIFY(services.log.contains(QStringLiteral("setState:2")));
    }

    // Made only now, before finishAfterLoop, which is where the failure box appears.
    MessageBoxCloser closer;
    QCOMPARE(run.app->finishAfterLoop(), exitCode);
    if (boxShown) {
        QCOMPARE(closer.texts, QStringList {QStringLiteral("App has failed to initialize. Please reinstall.")});
        QCOMPARE(closer.icons.value(0), QMessageBox::Critical);
        QVERIFY(services.log.contains(QStringLiteral("hideMainWindow")));
    } else {
        QVERIFY(closer.texts.isEmpty());
    }
}

// The startingUi report comes before the tray, while uiReady, the cleared FirstRun flag and the
// stored version wait for the window's ready signal.
void TestCcApp::testFirstRunReportsStates()
{
    FakeCcAppServices services;
    Run run(services);
    run.runInfo->setFirstRun();
    run.app->start();

    const int starting = services.log.indexOf(QStringLiteral("report:startingUi"));
    QVERIFY(starting >= 0);
    QVERIFY(starting < services.log.indexOf(QStringLiteral("tray")));
    QVERIFY(!services.log.contains(QStringLiteral("report:uiReady")));
    QCOMPARE(QSettings().value(QStringLiteral("FirstRun")).toBool(), true);

    QStringList stateAtReady;
    QObject::connect(services.mainWindow.data(), &AbstractCcAppMainWindow::ready,
        [&]() { stateAtReady << QSettings().value(QStringLiteral("LastVersionRun")).toString(); });
    // Emitting ready by hand stands in for the window finishing its start.
    emit services.mainWindow->ready();

    QCOMPARE(QSettings().value(QStringLiteral("LastVersionRun")).toString(), QStringLiteral("0.1.0.29"));
    QCOMPARE(QSettings().value(QStringLiteral("FirstRun")).toBool(), false);
    const int windowSet = services.log.indexOf(QStringLiteral("setMainWindow"));
    QVERIFY(windowSet >= 0);
    QVERIFY(windowSet < services.log.indexOf(QStringLiteral("report:uiReady")));
    QVERIFY(!run.runInfo->isFirstRun());
}

// A run whose stored version already matches sends no reports even when the engine fails; the same
// failure on a first run reports startingUi then initWbaFailed.
void TestCcApp::testLaterRunReportsNothing()
{
    QSettings().setValue(QStringLiteral("LastVersionRun"), appVersionString());
    FakeCcAppServices services;
    services.engineCheck = FakeCcAppServices::EngineCheck::Fails;
    Run run(services);
    run.app->start();
    QVERIFY(services.log.filter(QStringLiteral("report:")).isEmpty());

    FakeCcAppServices firstServices;
    firstServices.engineCheck = FakeCcAppServices::EngineCheck::Fails;
    Run firstRun(firstServices);
    firstRun.runInfo->setFirstRun();
    firstRun.app->start();
    QCOMPARE(firstServices.log.filter(QStringLiteral("report:")),
        QStringList({QStringLiteral("report:startingUi"), QStringLiteral("report:initWbaFailed")}));
}

// Example row "other instance has no window": not primary, becomePrimary fails,
// activateRunningInstance answers false, so the box with the "another" text is shown. With
// --autorun the other instance is not activated and no box appears.
void TestCcApp::testSingleInstance_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("initializes");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("becomesPrimary");
    QTest::addColumn<bool>("otherHasWindow");
    QTest::addColumn<bool>("continues");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<QString>("box");

    const QStringList plain {QStringLiteral("/opt/tavora/tavdesk")};
    const QStringList autorun {QStringLiteral("/opt/tavora/tavdesk"), QStringLiteral("--autorun")};
    const QString another = QStringLiteral("Another instance is running already.");
    QTest::addRow("primary") << plain << true << true << false << false << true << false << false << QString();
    QTest::addRow("closing instance ended")
        << plain << true << false << true << false << true << false << false << QString();
    QTest::addRow("state cannot be set up")
        << plain << false << false << false << false << false << true << false << QString();
    QTest::addRow("other instance shows its window")
        << plain << true << false << false << true << false << false << true << QString();
    QTest::addRow("other instance has no window")
        << plain << true << false << false << false << false << false << true << another;
    QTest::addRow("started hidden") << autorun << true << false << false << true << false << false << false
                                    << QString();
}

void TestCcApp::testSingleInstance()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, initializes);
    QFETCH(bool, primary);
    QFETCH(bool, becomesPrimary);
    QFETCH(bool, otherHasWindow);
    QFETCH(bool, continues);
    QFETCH(bool, failed);
    QFETCH(bool, activated);
    QFETCH(QString, box);

    FakeCcAppServices services;
    services.stateInitializes = initializes;
    services.statePrimary = primary;
    services.stateBecomesPrimary = becomesPrimary;
    services.runningInstanceHasWindow = otherHasWindow;
    Run run(services, arguments);
    // The critical message is expected only when initialize fails; an ignored message that never
    // arrives would fail the row.
    if (!initializes) {
        QTest::ignoreMessage(QtCriticalMsg, "Failed to initialize app state manager");
    }
    MessageBoxCloser closer;
    run.app->start();

    // The fixed key CcApp hands to the state manager.
    QVERIFY(services.log.contains(QStringLiteral("stateManager:E7030016-D916-4E99-94BB-883FBF6929B1")));
    QCOMPARE(services.log.contains(QStringLiteral("core")), continues);
    QCOMPARE(run.app->isFailedToInitialize(), failed);
    QCOMPARE(services.log.contains(QStringLiteral("activateRunningInstance")), activated);
    QCOMPARE(closer.texts, box.isEmpty() ? QStringList() : QStringList {box});
    if (initializes && !primary) {
        QVERIFY(services.log.contains(QStringLiteral("becomePrimary:30000")));
    }
    if (!continues) {
        QVERIFY(run.loopQuits());
        // Only the primary instance may say it is closing.
        QVERIFY(!services.log.contains(QStringLiteral("setState:2")));
        QCOMPARE(run.app->finishAfterLoop(), failed ? 1 : 0);
        // One box for the other-instance text when expected, plus one failure box when the start
        // failed.
        QCOMPARE(closer.texts.size(), (box.isEmpty() ? 0 : 1) + (failed ? 1 : 0));
    }
}

// A non-empty pending list makes the start stop before the tray, announce the closing state and
// plan a restart that passes this run's arguments and is not hidden.
void TestCcApp::testRetriedInstallsRestartWithArguments()
{
    FakeCcAppServices services;
    services.pendingInstalls = QStringList {QStringLiteral("Tavora")};
    Run run(services, {QStringLiteral("/opt/tavora/tavdesk"), QStringLiteral("--autorun")});
    run.app->start();

    QVERIFY(run.app->isRestartAfterUpdates());
    QVERIFY(run.app->isStartAborted());
    QVERIFY(!services.log.contains(QStringLiteral("tray")));
    QVERIFY(services.log.contains(QStringLiteral("setState:2")));
    QVERIFY(run.loopQuits());

    const CcApp::RestartPlan plan = run.app->planRestart();
    QVERIFY(plan.due);
    QVERIFY(plan.passArguments);
    QVERIFY(!plan.hidden);
}

void TestCcApp::testRestartPlanFollowsMainWindow_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("hidden");

    QTest::addRow("hidden main window") << false << true;
    QTest::addRow("visible main window") << true << false;
}

// A shutdown request through the core's restart manager marks a restart as needed; the plan's
// hidden flag mirrors whether the main window was visible at that point.
void TestCcApp::testRestartPlanFollowsMainWindow()
{
    QFETCH(bool, visible);
    QFETCH(bool, hidden);

    FakeCcAppServices services;
    Run run(services);
    run.app->start();
    QVERIFY(run.app->mainWindow());
    QVERIFY(!run.app->planRestart().due);

    if (visible) {
        run.app->mainWindow()->show();
    }
    services.core->restartManager->onShutdownRequested(true);
    QVERIFY(run.app->needsRestart());
    const CcApp::RestartPlan plan = run.app->planRestart();
    QVERIFY(plan.due);
    QCOMPARE(plan.hidden, hidden);
    QVERIFY(!plan.passArguments);
}

void TestCcApp::testRestartArguments_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("passArguments");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("no main window") << false << true << QStringList {"--autorun", "x y"};
    QTest::addRow("hidden main window") << true << false << QStringList {"--hidden"};
    QTest::addRow("visible main window") << false << false << QStringList {};
}

// With passArguments the program path is dropped and the rest kept as given, e.g. {"--autorun", "x
// y"}; hidden alone gives {"--hidden"}; a visible window gives none.
void TestCcApp::testRestartArguments()
{
    QFETCH(bool, hidden);
    QFETCH(bool, passArguments);
    QFETCH(QStringList, expected);

    const QStringList thisRun {
        QStringLiteral("/opt/tavora/tavdesk"), QStringLiteral("--autorun"), QStringLiteral("x y")};
    QCOMPARE(CcApp::restartArguments(hidden, passArguments, thisRun), expected);
}

void TestCcApp::testWithoutServicesOnlyRetriedInstallsRestart()
{
    // The program's own services as they stand, all absent: install switch, then a plain start.
    // Without an engine beside the test, the start installs one in the event loop; nothing can
    // be downloaded here, and the connection-error box is closed as its Cancel closes it.
    qputenv("TAVDESK_TEST_MESSAGE_BOXES", "1");
    CcAppServices services;
    for (const QString& argument : {QStringLiteral("--install"), QStringLiteral("--hidden")}) {
        // Only the switch differs between the two passes, so the first hits the install step and
        // the second a hidden start.
        QList<QByteArray> storage {QByteArrayLiteral("/opt/tavora/tavdesk"), argument.toLatin1()};
        char* argv[] = {storage[0].data(), storage[1].data(), nullptr};
        auto shutdownManager = QSharedPointer<QtAppDelayedShutdownManager>::create();
        CcApp app(2, argv, QSharedPointer<RunInfo>::create(), shutdownManager, {}, services);
        app.start();
        QTRY_VERIFY(app.isStartAborted());
        QVERIFY(!app.needsRestart());
        QVERIFY(!app.planRestart().due);
        // Calling teardown twice checks that a second call after the first does no harm.
        app.teardown();
        app.teardown();
    }
    qunsetenv("TAVDESK_TEST_MESSAGE_BOXES");
}

void TestCcApp::testTeardownReleasesWindowBeforeEngine()
{
    FakeCcAppServices services;
    Run run(services);
    run.app->start();
    QVERIFY(run.app->mainWindow());
    // Dropping the test's reference leaves CcApp's as the last one, so the window's destructor
    // runs when CcApp releases it.
    services.mainWindow.reset();

    run.app->teardown();
    const int windowGone = services.log.indexOf(QStringLiteral("mainWindowGone"));
    QVERIFY(windowGone >= 0);
    QVERIFY(windowGone < services.log.indexOf(QStringLiteral("shutdownEngine")));
    QVERIFY(!run.app->mainWindow());
}

// With windowClosesAtOnce false, an update shutdown is held while the app is active; going
// inactive requests it once and asks the window to close once, and the quit then waits for
// readyToClose.
void TestCcApp::testUpdateShutdownWaitsForInactiveWindow()
{
    FakeCcAppServices services;
    services.windowClosesAtOnce = false;
    Run run(services);
    run.app->start();
    QVERIFY(services.tracker);
    QSignalSpy shutdown(run.shutdownManager.data(), &QtAppDelayedShutdownManager::shutdownRequested);

    services.tracker->setActive(true);
    QVERIFY(services.log.contains(QStringLiteral("appActive:1")));
    services.core->restartManager->onShutdownRequested(true);
    QCOMPARE(shutdown.count(), 0);

    services.tracker->setActive(false);
    QCOMPARE(shutdown.count(), 1);
    QCOMPARE(services.mainWindow->prepareToCloseCalls, 1);
    // The quit waits for the window's browsers.
    QCoreApplication::processEvents();
    QVERIFY(!run.shutdownManager->isQuitDone());
    // Queued before loopQuits so readyToClose fires inside that loop and lets it end.
    QTimer::singleShot(0, services.mainWindow.data(), &AbstractCcAppMainWindow::readyToClose);
    QVERIFY(run.loopQuits());
    QVERIFY(run.app->planRestart().due);
}

void TestCcApp::testAboutBox_data()
{
    QTest::addColumn<bool>("testMode");
    QTest::addColumn<QString>("versionLine");

    // Test mode replaces the plain line breaks after the version with engine details in
    // parentheses.
    QTest::addRow("normal") << false << QStringLiteral("Version 0.1.0.29<br><br>");
    QTest::addRow("test mode") << true << QStringLiteral("Version 0.1.0.29 (");
}

void TestCcApp::testAboutBox()
{
    QFETCH(bool, testMode);
    QFETCH(QString, versionLine);

    QSettings().setValue(QStringLiteral("testVersion"), testMode);
    FakeCcAppServices services;
    Run run(services);
    run.app->start();

    int boxes = -1;
    QString text;
    QString title;
    // Runs inside the modal loop of the first about box: it asks again, counts visible message
    // boxes (one expected) and closes the box so the outer showAbout returns.
    QTimer::singleShot(0, [&]() {
        // A second request while the box is open brings that box forward instead.
        run.app->showAbout();
        const QWidgetList windows = QApplication::topLevelWidgets();
        boxes = int(std::count_if(windows.cbegin(), windows.cend(),
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) && w->isVisible(); }));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            text = box->text();
            title = box->windowTitle();
            box->done(0);
        }
    });
    run.app->showAbout();

    QCOMPARE(boxes, 1);
    QCOMPARE(title, QStringLiteral("About Tavora"));
    QVERIFY2(text.contains(versionLine), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("CEF v3.2704.1434.gec3e9ed; TEST MODE: ON)")), testMode);
}

QTEST_MAIN(TestCcApp)
#include "TestCcApp.moc"
