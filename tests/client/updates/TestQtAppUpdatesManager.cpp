// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QFile>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/ModuleUpdateTestValues.h"
#include "client/updates/QtAppModuleManager.h"
#include "client/updates/QtAppUpdatesManager.h"
#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"
#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"
#include "client/updates/ScriptedModuleUpdateCustomizer.h"
#include "client/updates/UpdateTargetModuleDetails.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "support/TestClock.h"

namespace
{
// Name of the one module registered in each run, and the key of its row in the check-time store.
const QString kModule = QStringLiteral("Tavora");
const std::string kOffered = "0.1.0.30";
// Upper bound for waits on a whole pipeline and for the blocking worker steps below.
constexpr int kPipelineTimeoutMs = 20000;
// Longer than the reaction interval: the timer looks at the pipeline while the step runs.
constexpr int kSlowStepMs = 2 * QtAppUpdatesManager::kReactionIntervalMs + 100;

using Plans = std::deque<WorkerPlan> ScriptedModuleUpdateCustomizer::Script::*;
using Script = ScriptedModuleUpdateCustomizer::Script;

// A plan whose step reports failure. With delayMs it sleeps that long on the worker first, so the
// failure arrives after timer ticks have looked at the running step.
WorkerPlan failing(int delayMs = 0)
{
    WorkerPlan plan;
    plan.result = false;
    if (delayMs > 0) {
        plan.during = [delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        };
    }
    return plan;
}

// A succeeding plan that reports version. A default WorkerPlan sets none, which the tests treat as
// nothing on offer.
WorkerPlan offering(const std::string& version)
{
    WorkerPlan plan;
    plan.version = version;
    return plan;
}
} // namespace

// Registered so that member pointers to the script's plan queues, and plans themselves, can be
// data columns.
Q_DECLARE_METATYPE(Plans)
Q_DECLARE_METATYPE(WorkerPlan)

class TestQtAppUpdatesManager : public QObject
{
    Q_OBJECT

private slots:
    // Builds the directory, clock and module once per test, then starts the first run.
    void init();
    void cleanup();
    void testScheduledPipelineEndsInRestartRequest();
    void testFailedStepStopsPipeline_data();
    void testFailedStepStopsPipeline();
    void testOtherInitiatorIsNotCarriedOn_data();
    void testOtherInitiatorIsNotCarriedOn();
    void testRetryAtStartRunsOnce_data();
    void testRetryAtStartRunsOnce();
    void testRetryHeldBackWaitsForQuit();
    void testRetryNeverHoldsTheStart_data();
    void testRetryNeverHoldsTheStart();
    void testRetryThatCannotInstallOnlyClearsMark();
    void testStateSurvivesRestart();
    void testWorkerStampsAndMainThreadMarkKeepEachOther();
    void testAbortAllStopsRunningPipeline();

private:
    /** A new run of the program: fresh stores over the same database and the module registered. */
    void startRun();
    void endRun();
    AsyncModuleUpdateManager* manager() const;
    /** Waits until the pipeline rests at stage and state, and the reaction to it has run. */
    bool settlesAt(ModuleUpdateStage stage, ModuleUpdateState state);
    /** Brings the pipeline to a verified download without the manager carrying it on. */
    void downloadUnattended();
    // Counts journal entries equal to entry as a whole string.
    int journalCount(const QString& entry) const;
    // The row for kModule as the check-time store loads it now.
    AppUpdatePersistState row() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<TestClock> m_clock;
    // Kept across runs, like the installed program, so a QSignalSpy on it spans restarts.
    std::shared_ptr<QtAppModuleManager> m_module;
    std::shared_ptr<Script> m_script;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_database;
    std::shared_ptr<QtSqlAppUpdatePersistStatesManager> m_checkTimes;
    std::unique_ptr<QtAppUpdatesManager> m_updates;
    // Numbers the runs for their connection names. It counts on across startRun calls within one
    // test.
    int m_runs = 0;
};

void TestQtAppUpdatesManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock = std::make_shared<TestClock>();
    m_module = std::make_shared<QtAppModuleManager>(kModule, QStringLiteral("0.1.0.29"));
    // Each test begins with one run already started.
    startRun();
}

void TestQtAppUpdatesManager::cleanup()
{
    // Ends the last run before releasing the module and the directory that its database file lives
    // in.
    endRun();
    m_module.reset();
    m_dir.reset();
}

void TestQtAppUpdatesManager::startRun()
{
    // The previous run is ended first, so its manager and connections are gone before new ones
    // open the same file.
    endRun();
    // A fresh script per run, so its queues and journal start empty and journal counts cover only
    // the current run.
    m_script = std::make_shared<Script>();
    // Path the scripted workers use for the installer file. testStateSurvivesRestart writes it by
    // hand between runs.
    m_script->installerFile = m_dir->filePath(QStringLiteral("setup.bin"));
    // Each run's connections get names of their own, as a new process's would.
    m_database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("run%1").arg(++m_runs));
    m_checkTimes = std::make_shared<QtSqlAppUpdatePersistStatesManager>(m_database);
    // Wired as at a program start: the check-time store, a second store over the same database,
    // and the shared clock.
    m_updates = std::make_unique<QtAppUpdatesManager>(
        m_checkTimes, std::make_shared<QtSqlAppUpdateManagersPersistStatesManager>(m_database), nullptr, m_clock);
    ModuleUpdaterSetup setup;
    setup.customizer = std::make_unique<ScriptedModuleUpdateCustomizer>(m_script);
    // The same module manager every run.
    setup.moduleManager = m_module;
    setup.targetDetails = std::make_unique<UpdateTargetModuleDetails>("Tavora", "0.1.0.29");
    m_updates->addModule(std::move(setup));
}

void TestQtAppUpdatesManager::endRun()
{
    // The manager goes before the stores it writes through, and the stores before the database.
    m_updates.reset();
    m_checkTimes.reset();
    m_database.reset();
}

AsyncModuleUpdateManager* TestQtAppUpdatesManager::manager() const
{
    return m_updates->moduleUpdateManager(kModule);
}

bool TestQtAppUpdatesManager::settlesAt(ModuleUpdateStage stage, ModuleUpdateState state)
{
    // qWaitFor processes events while it polls, so results queued from workers reach the pipeline.
    const bool reached = QTest::qWaitFor(
        [&] {
            // Idle is required as well, since a step still running can already show the stage
            // being waited for.
            return manager()->isIdle() && manager()->stage() == valueOf(stage) && manager()->state() == valueOf(state);
        },
        kPipelineTimeoutMs);
    if (!reached) {
        return false;
    }
    // The tick that follows: whatever the timer has not seen yet, it sees now.
    m_updates->onTimer();
    m_updates->waitAllIdle();
    // Stage and state are compared again, because the reaction to them may have carried the
    // pipeline on to another step.
    return manager()->stage() == valueOf(stage) && manager()->state() == valueOf(state);
}

void TestQtAppUpdatesManager::downloadUnattended()
{
    m_script->push(&Script::checkers, offering(kOffered));
    // Initiator 0 is asked for by nobody, so the manager does not carry the pipeline on to
    // install.
    manager()->setInitiator(0, 0);
    manager()->check();
    m_updates->waitAllIdle();
    // Download and verification come next, and the pipeline must rest at checkDownloadedData with
    // both succeeded.
    manager()->download();
    QVERIFY(settlesAt(ModuleUpdateStage::checkDownloadedData, ModuleUpdateState::succeeded));
}

int TestQtAppUpdatesManager::journalCount(const QString& entry) const
{
    return m_script->journal->entries().count(entry);
}

AppUpdatePersistState TestQtAppUpdatesManager::row() const
{
    return m_checkTimes->load(kModule);
}

void TestQtAppUpdatesManager::testScheduledPipelineEndsInRestartRequest()
{
    // Spies on the module's shutdown request. Its one argument is compared to true below.
    QSignalSpy restart(m_module.get(), &QtAppModuleManager::shutdownRequested);
    // Check times keep their milliseconds.
    m_clock->advanceMSecs(250);
    m_script->push(&Script::checkers, offering(kOffered));
    // With initiator 1, this one call is carried through download, verification and install to a
    // restart request.
    manager()->setInitiator(1, 0);
    manager()->check();

    QTRY_COMPARE_WITH_TIMEOUT(restart.count(), 1, kPipelineTimeoutMs);
    QCOMPARE(restart.first().first().toBool(), true);
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::install));
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::succeeded));
    const QStringList journal = m_script->journal->entries();
    // The check precedes the retriever created for the offer, and verification precedes install.
    QVERIFY(journal.indexOf(QStringLiteral("check on worker"))
        < journal.indexOf(QStringLiteral("createRetriever 0.1.0.30")));
    QVERIFY(journal.indexOf(QStringLiteral("verify on worker")) < journal.indexOf(QStringLiteral("install on worker")));

    // For example, with the clock moved 250 ms, the stamps compare equal only if they were stored
    // with their milliseconds.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock->currentMSecsSinceEpoch());
    QCOMPARE(now.time().msec(), 250);
    QCOMPARE(row().lastCheckTime, now);
    QCOMPARE(row().lastSuccCheckTime, now);
    QVERIFY(!row().lastFailedCheckTime.isValid());
    // A successful install leaves no failure mark.
    QCOMPARE(row().flags, 0u);

    // An install that has succeeded asks for the restart once.
    m_updates->onTimer();
    // The tick after success must not ask a second time.
    QCOMPARE(restart.count(), 1);
}

void TestQtAppUpdatesManager::testFailedStepStopsPipeline_data()
{
    // Columns: the script queue given plan, the flags before the run, the stage and state it must
    // stop at, and the flags after.
    QTest::addColumn<Plans>("kind");
    QTest::addColumn<WorkerPlan>("plan");
    QTest::addColumn<quint32>("flagsBefore");
    QTest::addColumn<ModuleUpdateStage>("stage");
    QTest::addColumn<ModuleUpdateState>("state");
    QTest::addColumn<quint32>("flagsAfter");

    // Only failures at prerequisites or install set kInstallFailed. An earlier failure keeps
    // whatever mark was there, and a successful install clears it.
    const quint32 marked = AppUpdatePersistState::kInstallFailed;
    QTest::addRow("check fails") << Plans(&Script::checkers) << failing() << 0u << ModuleUpdateStage::checkForUpdate
                                 << ModuleUpdateState::failed << 0u;
    // A default plan offers no version, so the check succeeds and no step follows.
    QTest::addRow("nothing on offer") << Plans(&Script::checkers) << WorkerPlan() << 0u
                                      << ModuleUpdateStage::checkForUpdate << ModuleUpdateState::succeeded << 0u;
    QTest::addRow("download fails") << Plans(&Script::retrievers) << failing() << 0u << ModuleUpdateStage::download
                                    << ModuleUpdateState::failed << 0u;
    QTest::addRow("verification fails") << Plans(&Script::dataCheckers) << failing() << 0u
                                        << ModuleUpdateStage::checkDownloadedData << ModuleUpdateState::failed << 0u;
    QTest::addRow("prerequisites refuse")
        << Plans(&Script::prerequisites) << failing() << 0u << ModuleUpdateStage::checkInstallPrerequisites
        << ModuleUpdateState::failed << marked;
    QTest::addRow("installer fails") << Plans(&Script::installers) << failing() << 0u << ModuleUpdateStage::install
                                     << ModuleUpdateState::failed << marked;
    QTest::addRow("failed download keeps an earlier mark")
        << Plans(&Script::retrievers) << failing() << marked << ModuleUpdateStage::download << ModuleUpdateState::failed
        << marked;
    QTest::addRow("install succeeds after a failed one")
        << Plans(&Script::installers) << WorkerPlan() << marked << ModuleUpdateStage::install
        << ModuleUpdateState::succeeded << 0u;
}

void TestQtAppUpdatesManager::testFailedStepStopsPipeline()
{
    QFETCH(Plans, kind);
    QFETCH(WorkerPlan, plan);
    QFETCH(quint32, flagsBefore);
    QFETCH(ModuleUpdateStage, stage);
    QFETCH(ModuleUpdateState, state);
    QFETCH(quint32, flagsAfter);

    // The starting mark is written before anything runs.
    m_checkTimes->update(kModule, [flagsBefore](AppUpdatePersistState& row) { row.flags = flagsBefore; });
    // Any step after the check needs an offer first. For the checker rows, the row's own plan is
    // the check.
    if (kind != Plans(&Script::checkers)) {
        m_script->push(&Script::checkers, offering(kOffered));
    }
    m_script->push(kind, plan);
    manager()->setInitiator(1, 0);
    manager()->check();

    QVERIFY(settlesAt(stage, state));
    QCOMPARE(row().flags, flagsAfter);
    // Only a failed check stamps lastFailedCheckTime. Every other row's check succeeded and stamps
    // lastSuccCheckTime.
    const bool checkFailed = stage == ModuleUpdateStage::checkForUpdate && state == ModuleUpdateState::failed;
    QCOMPARE(row().lastFailedCheckTime.isValid(), checkFailed);
    QCOMPARE(row().lastSuccCheckTime.isValid(), !checkFailed);
    // Nothing goes further than the failed step.
    const bool reachedInstall
        = stage == ModuleUpdateStage::install || stage == ModuleUpdateStage::checkInstallPrerequisites;
    QCOMPARE(journalCount(QStringLiteral("createInstaller 0.1.0.30 +")), stage == ModuleUpdateStage::install ? 1 : 0);
    QCOMPARE(journalCount(QStringLiteral("createPrerequisitesChecker")), reachedInstall ? 1 : 0);
}

void TestQtAppUpdatesManager::testOtherInitiatorIsNotCarriedOn_data()
{
    QTest::addColumn<qint32>("initiator");
    // Initiators other than 1, per the row names: the check runs but is not carried on.
    QTest::addRow("asked by nobody") << 0;
    QTest::addRow("install without the task service") << 2;
}

void TestQtAppUpdatesManager::testOtherInitiatorIsNotCarriedOn()
{
    QFETCH(qint32, initiator);
    m_script->push(&Script::checkers, offering(kOffered));
    manager()->setInitiator(initiator, 0);
    manager()->check();

    // The check succeeds and the pipeline rests there, with the offer still available.
    QVERIFY(settlesAt(ModuleUpdateStage::checkForUpdate, ModuleUpdateState::succeeded));
    QVERIFY(manager()->isUpdateAvailable());
    // No retriever is created, so no download was started.
    QCOMPARE(journalCount(QStringLiteral("createRetriever 0.1.0.30")), 0);
    // Its outcomes are still recorded.
    QVERIFY(row().lastSuccCheckTime.isValid());
}

void TestQtAppUpdatesManager::testRetryAtStartRunsOnce_data()
{
    QTest::addColumn<WorkerPlan>("installer");
    QTest::addColumn<bool>("installed");

    // Columns: the installer plan for the retry, and whether the module ends installed.
    QTest::addRow("retry fails at once") << failing() << false;
    // The delay outlasts two reaction intervals, so the timer ticks while the retry still runs.
    QTest::addRow("retry fails while the timer looks") << failing(kSlowStepMs) << false;
    QTest::addRow("retry succeeds") << WorkerPlan() << true;
}

void TestQtAppUpdatesManager::testRetryAtStartRunsOnce()
{
    QFETCH(WorkerPlan, installer);
    QFETCH(bool, installed);

    downloadUnattended();
    // A kInstallFailed mark over a verified download is what installPendingUpdates retries.
    m_checkTimes->update(
        kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });
    m_script->push(&Script::installers, installer);
    QSignalSpy restart(m_module.get(), &QtAppModuleManager::shutdownRequested);

    QStringList waiting;
    // The retry runs before installPendingUpdates returns. Its install is already journalled, and
    // isInstalled already reflects it.
    m_updates->installPendingUpdates(waiting);
    QVERIFY(waiting.isEmpty());
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 1);
    QCOMPARE(manager()->isInstalled(), installed);
    // The retry runs as initiator 1, though the download was made with initiator 0.
    QCOMPARE(manager()->initiator().initiator, 1);

    // However late the timer sees the outcome, the failed retry is not marked again.
    QVERIFY(
        settlesAt(ModuleUpdateStage::install, installed ? ModuleUpdateState::succeeded : ModuleUpdateState::failed));
    // The mark is cleared whether the retry failed or succeeded.
    QCOMPARE(row().flags, 0u);
    // Only a successful retry asks for a restart.
    QCOMPARE(restart.count(), installed ? 1 : 0);

    // The next start has nothing to retry.
    m_updates->installPendingUpdates(waiting);
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 1);
    QVERIFY(waiting.isEmpty());
}

void TestQtAppUpdatesManager::testRetryNeverHoldsTheStart_data()
{
    QTest::addColumn<bool>("waitsForOther");

    // The retried install waits for another installer of the folder: it goes on behind the start.
    QTest::addRow("behind another installer") << true;
    // The program is asked to end while the retried installer runs: the retry is aborted.
    QTest::addRow("asked to end") << false;
}

void TestQtAppUpdatesManager::testRetryNeverHoldsTheStart()
{
    QFETCH(bool, waitsForOther);

    downloadUnattended();
    m_checkTimes->update(
        kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });
    // An install that ends, failed, only when it is let go or aborted (or the test gives up).
    auto released = std::make_shared<std::atomic<bool>>(false);
    WorkerPlan installer = failing();
    installer.waitsForOther = waitsForOther;
    installer.during = [released] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipelineTimeoutMs);
        while (!*released && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    installer.onAbort = [released] {
        *released = true;
    };
    m_script->push(&Script::installers, installer);
    if (!waitsForOther) {
        // The request to end comes through the event loop that the wait serves.
        QTimer::singleShot(200, m_updates.get(), [this] { m_updates->giveUpPendingInstalls(); });
    }

    QStringList waiting;
    m_updates->installPendingUpdates(waiting);
    QVERIFY(waiting.isEmpty());
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 1);
    // Behind another installer, installPendingUpdates returns with the install still running, and
    // the test then lets it end.
    if (waitsForOther) {
        QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::running));
        *released = true;
    } else {
        // Asked to end: the abort hook has run before installPendingUpdates returned.
        QVERIFY(*released);
    }

    // Its end, failed, marks nothing: it was the one retry.
    QVERIFY(settlesAt(ModuleUpdateStage::install, ModuleUpdateState::failed));
    QCOMPARE(row().flags, 0u);
    // A second start finds no mark and installs nothing.
    m_updates->installPendingUpdates(waiting);
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 1);
}

void TestQtAppUpdatesManager::testRetryHeldBackWaitsForQuit()
{
    downloadUnattended();
    m_checkTimes->update(
        kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });
    // The prerequisites refuse, so the retry cannot reach install.
    m_script->push(&Script::prerequisites, failing());

    QStringList waiting;
    m_updates->installPendingUpdates(waiting);
    // The module is named as waiting, with the pipeline at its prerequisites step.
    QCOMPARE(waiting, QStringList {kModule});
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkInstallPrerequisites));
    QVERIFY(settlesAt(ModuleUpdateStage::checkInstallPrerequisites, ModuleUpdateState::failed));
    // Its failure clears the mark rather than setting it again.
    QCOMPARE(row().flags, 0u);
}

void TestQtAppUpdatesManager::testRetryThatCannotInstallOnlyClearsMark()
{
    // A mark with no download behind it.
    m_checkTimes->update(
        kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });

    QStringList waiting;
    m_updates->installPendingUpdates(waiting);
    QVERIFY(waiting.isEmpty());
    // The mark is only cleared: no prerequisites checker is created and the pipeline stays at
    // checkForUpdate.
    QCOMPARE(row().flags, 0u);
    QCOMPARE(journalCount(QStringLiteral("createPrerequisitesChecker")), 0);
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkForUpdate));
}

void TestQtAppUpdatesManager::testStateSurvivesRestart()
{
    // First run: a scheduled update is downloaded and its installer fails.
    m_script->push(&Script::checkers, offering(kOffered));
    m_script->push(&Script::installers, failing());
    manager()->setInitiator(1, 0);
    manager()->check();
    QVERIFY(settlesAt(ModuleUpdateStage::install, ModuleUpdateState::failed));
    // The failed scheduled install leaves the mark for the next run.
    QCOMPARE(row().flags, AppUpdatePersistState::kInstallFailed);
    // Kept for comparison after the restart.
    const QDateTime firstCheck = row().lastCheckTime;
    QVERIFY(firstCheck.isValid());

    // The retriever of this test removes its file when it goes; a real download stays.
    endRun();
    // Recreated empty at the path the script uses, so the second run finds an installer file
    // there.
    QFile installerFile(m_dir->filePath(QStringLiteral("setup.bin")));
    QVERIFY(installerFile.open(QIODevice::WriteOnly));
    installerFile.close();
    // An hour later, so a lastCheckTime still equal to firstCheck shows that no check was stamped.
    m_clock->advance(3600);

    // Second run: the downloaded update comes back and its install is retried once, with no check.
    startRun();
    // The second run restores a verified download carried by initiator 1, without running
    // anything.
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkDownloadedData));
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::succeeded));
    QCOMPARE(manager()->initiator().initiator, 1);
    QCOMPARE(row().lastCheckTime, firstCheck);
    QCOMPARE(row().flags, AppUpdatePersistState::kInstallFailed);
    m_script->push(&Script::installers, failing());
    QStringList waiting;
    m_updates->installPendingUpdates(waiting);
    QVERIFY(settlesAt(ModuleUpdateStage::install, ModuleUpdateState::failed));
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 1);
    QCOMPARE(journalCount(QStringLiteral("check on worker")), 0);
    // The retry's failure cleared the mark, so a third run would have nothing to retry.
    QCOMPARE(row().flags, 0u);

    // Third run: the installer that the second run was given is gone, and nothing is retried.
    startRun();
    QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkForUpdate));
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::idle));
    // Neither the start nor a timer tick installs anything.
    m_updates->installPendingUpdates(waiting);
    m_updates->onTimer();
    m_updates->waitAllIdle();
    QCOMPARE(journalCount(QStringLiteral("install on worker")), 0);
    QVERIFY(waiting.isEmpty());
}

void TestQtAppUpdatesManager::testWorkerStampsAndMainThreadMarkKeepEachOther()
{
    // The check stamps its times on the worker thread while the main thread clears the mark.
    WorkerPlan slowCheck;
    // The check sleeps on the worker, so its stamps land while the main thread works on the same
    // row.
    slowCheck.during = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kSlowStepMs));
    };
    m_script->push(&Script::checkers, slowCheck);
    m_checkTimes->update(
        kModule, [](AppUpdatePersistState& row) { row.flags = AppUpdatePersistState::kInstallFailed; });
    manager()->setInitiator(0, 0);
    manager()->check();
    // Waits for the worker's first stamp before the main thread touches the row.
    QTRY_VERIFY_WITH_TIMEOUT(row().lastCheckTime.isValid(), kPipelineTimeoutMs);

    QStringList waiting;
    // With no download behind the mark, installPendingUpdates only clears it, and returns with the
    // pipeline idle.
    m_updates->installPendingUpdates(waiting);
    QVERIFY(manager()->isIdle());
    // Both writers' changes survive: the worker's stamps and the main thread's cleared flags.
    QVERIFY(row().lastCheckTime.isValid());
    QVERIFY(row().lastSuccCheckTime.isValid());
    QCOMPARE(row().flags, 0u);
}

void TestQtAppUpdatesManager::testAbortAllStopsRunningPipeline()
{
    // Nothing runs: nothing to abort.
    m_updates->abortAll();
    QCOMPARE(manager()->state(), valueOf(ModuleUpdateState::idle));

    // A download whose progress the test controls, held until it is aborted (or the test gives up).
    m_script->installerFile.clear();
    auto released = std::make_shared<std::atomic<bool>>(false);
    WorkerPlan blockedDownload;
    // The download blocks until released, polling every 5 ms up to kPipelineTimeoutMs.
    blockedDownload.during = [released] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipelineTimeoutMs);
        while (!*released && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    blockedDownload.onAbort = [released] {
        *released = true;
    };
    m_script->push(&Script::checkers, offering(kOffered));
    m_script->push(&Script::retrievers, blockedDownload);
    manager()->setInitiator(0, 0);
    manager()->check();
    m_updates->waitAllIdle();
    manager()->download();
    // Waits until the blocked download is the running step before aborting it.
    QTRY_COMPARE_WITH_TIMEOUT(manager()->stage(), valueOf(ModuleUpdateStage::download), kPipelineTimeoutMs);

    // The abort runs onAbort, which frees the step, and the download ends failed.
    m_updates->abortAll();
    QVERIFY(settlesAt(ModuleUpdateStage::download, ModuleUpdateState::failed));
}

QTEST_GUILESS_MAIN(TestQtAppUpdatesManager)
#include "TestQtAppUpdatesManager.moc"
