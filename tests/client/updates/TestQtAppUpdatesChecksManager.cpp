// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <thread>

#include <QSharedPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/ModuleUpdateTestValues.h"
#include "client/updates/QtAppModuleManager.h"
#include "client/updates/QtAppUpdatesChecksManager.h"
#include "client/updates/QtAppUpdatesManager.h"
#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"
#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"
#include "client/updates/ScriptedModuleUpdateCustomizer.h"
#include "client/updates/UpdateTargetModuleDetails.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "support/TestClock.h"

namespace
{
const QString kModule = QStringLiteral("Tavora");
// Seconds in a day. The data rows place the last check a whole number of these behind the clock,
// or one second short of one.
constexpr qint64 kDay = 86400;
// Row marker meaning the stored check time is left as bringTo leaves it. Because -1 is taken by
// this marker, the clock-ahead row uses -2.
constexpr qint64 kNeverChecked = -1;

using Script = ScriptedModuleUpdateCustomizer::Script;

/** Where the module's pipeline stands when the scheduled check looks at it. */
enum class Pipeline
{
    // Nothing is run, so the store holds no check time for the module.
    Idle,
    // The check succeeded but reported no version.
    FoundNothing,
    CheckFailed,
    HoldsOffer,
    // The offer was also downloaded and verified, so the pipeline rests at checkDownloadedData.
    HoldsDownload
};
} // namespace

// Registers Pipeline so QTest can carry it in a data column.
Q_DECLARE_METATYPE(Pipeline)

class TestQtAppUpdatesChecksManager : public QObject
{
    Q_OBJECT

private slots:
    // Each test function, and each data row, gets a fresh directory, database, clock, script and
    // managers. No check time or journal entry carries over from one to the next.
    void init();
    // Releases in reverse order of creation: the checks manager before the updates manager it
    // holds, and the stores before the database and its directory.
    void cleanup();
    void testDueChecks_data();
    void testDueChecks();
    void testDueChecksOfEveryModule();
    void testCheckTimeThatCannotBeStoredCountsForTheRun();
    void testScheduleSwitchedFromAnotherThread();
    void testScheduleShortenedOnlyByTestBuilds_data();
    void testScheduleShortenedOnlyByTestBuilds();

private:
    // The pipeline that the updates manager keeps for kModule.
    AsyncModuleUpdateManager* manager() const;
    /** Runs the steps that bring the pipeline where it stands, unattended, with the clock at its time. */
    void bringTo(Pipeline pipeline);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared by both managers and the test, so advancing it moves time for all of them at once.
    std::shared_ptr<TestClock> m_clock;
    // Queues of worker plans that the scripted customizer takes from, plus the journal its workers
    // write, which the tests count entries in.
    std::shared_ptr<Script> m_script;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_database;
    // The same check-time store the updates manager writes to. Tests read and rewrite its row for
    // kModule directly.
    std::shared_ptr<QtSqlAppUpdatePersistStatesManager> m_checkTimes;
    QSharedPointer<QtAppUpdatesManager> m_updates;
    std::unique_ptr<QtAppUpdatesChecksManager> m_checks;
};

void TestQtAppUpdatesChecksManager::init()
{
    // A new directory per test, so the SQLite file always starts empty.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock = std::make_shared<TestClock>();
    m_script = std::make_shared<Script>();
    m_database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QString());
    m_checkTimes = std::make_shared<QtSqlAppUpdatePersistStatesManager>(m_database);
    // The updates manager gets the check-time store, a second store over the same database, and
    // the test clock.
    m_updates = QSharedPointer<QtAppUpdatesManager>::create(
        m_checkTimes, std::make_shared<QtSqlAppUpdateManagersPersistStatesManager>(m_database), nullptr, m_clock);
    ModuleUpdaterSetup setup;
    setup.customizer = std::make_unique<ScriptedModuleUpdateCustomizer>(m_script);
    setup.moduleManager = std::make_shared<QtAppModuleManager>(kModule, QStringLiteral("0.1.0.29"));
    setup.targetDetails = std::make_unique<UpdateTargetModuleDetails>("Tavora", "0.1.0.29");
    m_updates->addModule(std::move(setup));
    // Built after the module is registered, over the same updates manager and clock.
    m_checks = std::make_unique<QtAppUpdatesChecksManager>(m_updates, nullptr, m_clock);
}

void TestQtAppUpdatesChecksManager::cleanup()
{
    m_checks.reset();
    m_updates.reset();
    m_checkTimes.reset();
    m_database.reset();
    m_dir.reset();
}

AsyncModuleUpdateManager* TestQtAppUpdatesChecksManager::manager() const
{
    return m_updates->moduleUpdateManager(kModule);
}

void TestQtAppUpdatesChecksManager::bringTo(Pipeline pipeline)
{
    // Idle needs no step, so no check time is ever stamped.
    if (pipeline == Pipeline::Idle) {
        return;
    }
    WorkerPlan check;
    // Only CheckFailed makes the scripted check report failure. FoundNothing succeeds with no
    // version set.
    check.result = pipeline != Pipeline::CheckFailed;
    if (pipeline == Pipeline::HoldsOffer || pipeline == Pipeline::HoldsDownload) {
        check.version = "0.1.0.30";
    }
    m_script->push(&Script::checkers, check);
    // Asked for by nobody, so that the updates manager does not carry the pipeline on.
    manager()->setInitiator(0, 0);
    // The check runs on a worker. waitAllIdle blocks until it ends, so the stage and the stamp are
    // settled before the test rewrites the stamp.
    manager()->check();
    m_updates->waitAllIdle();
    if (pipeline == Pipeline::HoldsDownload) {
        manager()->download();
        m_updates->waitAllIdle();
        // If the download had not reached verified data, the held-download rows would test a
        // different stage.
        QCOMPARE(manager()->stage(), valueOf(ModuleUpdateStage::checkDownloadedData));
    }
}

void TestQtAppUpdatesChecksManager::testDueChecks_data()
{
    // Columns: where the pipeline stands, the last check's age in seconds behind the clock,
    // whether checkModuleIfDue starts a check, and the stage expected after it.
    QTest::addColumn<Pipeline>("pipeline");
    QTest::addColumn<qint64>("lastCheckAge");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<ModuleUpdateStage>("stageAfter");

    QTest::addRow("never checked") << Pipeline::Idle << kNeverChecked << true << ModuleUpdateStage::checkForUpdate;
    // Exactly at kDay a check is due, but a second less is not. A failed check is due after a day
    // just as one that found nothing.
    QTest::addRow("nothing found a second short of a day ago")
        << Pipeline::FoundNothing << kDay - 1 << false << ModuleUpdateStage::checkForUpdate;
    QTest::addRow("nothing found a day ago")
        << Pipeline::FoundNothing << kDay << true << ModuleUpdateStage::checkForUpdate;
    QTest::addRow("failed check a day ago")
        << Pipeline::CheckFailed << kDay << true << ModuleUpdateStage::checkForUpdate;
    // A stamp two seconds in the future counts as not due rather than as overdue.
    QTest::addRow("last check two seconds ahead of the clock")
        << Pipeline::FoundNothing << qint64(-2) << false << ModuleUpdateStage::checkForUpdate;
    // A held offer or download is not due at two or three days but is due at four. A due check
    // takes a held download back to checkForUpdate.
    QTest::addRow("offer held for two days")
        << Pipeline::HoldsOffer << 2 * kDay << false << ModuleUpdateStage::checkForUpdate;
    QTest::addRow("download held for two days")
        << Pipeline::HoldsDownload << 2 * kDay << false << ModuleUpdateStage::checkDownloadedData;
    QTest::addRow("download held for three days")
        << Pipeline::HoldsDownload << 3 * kDay << false << ModuleUpdateStage::checkDownloadedData;
    QTest::addRow("download held for four days")
        << Pipeline::HoldsDownload << 4 * kDay << true << ModuleUpdateStage::checkForUpdate;
    QTest::addRow("offer held for four days")
        << Pipeline::HoldsOffer << 4 * kDay << true << ModuleUpdateStage::checkForUpdate;
}

void TestQtAppUpdatesChecksManager::testDueChecks()
{
    QFETCH(Pipeline, pipeline);
    QFETCH(qint64, lastCheckAge);
    QFETCH(bool, checked);
    QFETCH(ModuleUpdateStage, stageAfter);

    bringTo(pipeline);
    // With kNeverChecked the stamp is left as bringTo wrote it. For the Idle row that means no
    // stamp at all.
    if (lastCheckAge != kNeverChecked) {
        // The pipeline's own check was stamped at the clock's time: move the clock or the stamp.
        const QDateTime lastCheck = QDateTime::fromSecsSinceEpoch(m_clock->currentSecsSinceEpoch() - lastCheckAge);
        m_checkTimes->update(kModule, [lastCheck](AppUpdatePersistState& row) { row.lastCheckTime = lastCheck; });
    }
    // Counted first, because bringTo's own check is already in the journal.
    const int checksBefore = m_script->journal->entries().count(QStringLiteral("check on worker"));

    QCOMPARE(m_checks->checkModuleIfDue(kModule), checked);
    m_updates->waitAllIdle();
    // A due module adds exactly one worker check; a module that is not due adds none.
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), checksBefore + (checked ? 1 : 0));
    QCOMPARE(manager()->stage(), valueOf(stageAfter));
    if (checked) {
        // The checks manager asks with initiator 1 and id 0. The customizer journals this as
        // "createChecker 1 0".
        QCOMPARE(manager()->initiator().initiator, 1);
        QCOMPARE(manager()->initiator().initiatorId, 0);
        QVERIFY(m_script->journal->contains(QStringLiteral("createChecker 1 0")));
        // The check that ran is the new last check.
        QCOMPARE(m_checkTimes->load(kModule).lastCheckTime.toSecsSinceEpoch(), m_clock->currentSecsSinceEpoch());
    }
}

void TestQtAppUpdatesChecksManager::testDueChecksOfEveryModule()
{
    // Nothing is stored yet, so the module is due at once, and one round runs one check.
    m_checks->launchScheduledUpdatesChecks();
    m_updates->waitAllIdle();
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), 1);

    // Checked just now: the next round a minute later finds nothing due.
    m_clock->advance(60);
    m_checks->launchScheduledUpdatesChecks();
    m_updates->waitAllIdle();
    // Still one: a minute after a stamped check is far short of a day.
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), 1);
}

void TestQtAppUpdatesChecksManager::testCheckTimeThatCannotBeStoredCountsForTheRun()
{
    // Every write of the check times fails, as on a full disk.
    QSqlQuery full = m_database->createQuery(
        QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Updates BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QVERIFY(full.exec());

    m_checks->launchScheduledUpdatesChecks();
    m_updates->waitAllIdle();
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), 1);
    // The check ran, yet the store holds no valid time for it.
    QVERIFY(!m_checkTimes->load(kModule).lastCheckTime.isValid());

    // The rounds that follow know the check ran; the next is due a day later.
    m_clock->advance(60);
    m_checks->launchScheduledUpdatesChecks();
    m_updates->waitAllIdle();
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), 1);
    // 60 + (kDay - 61) = kDay - 1 seconds after the check, so it is one second short of due.
    m_clock->advance(kDay - 61);
    QVERIFY(!m_checks->checkModuleIfDue(kModule));
    // Exactly kDay after the unstored check, so it is due. The time must have been kept outside
    // the store.
    m_clock->advance(1);
    QVERIFY(m_checks->checkModuleIfDue(kModule));
    m_updates->waitAllIdle();
    QCOMPARE(m_script->journal->entries().count(QStringLiteral("check on worker")), 2);
}

void TestQtAppUpdatesChecksManager::testScheduleSwitchedFromAnotherThread()
{
    // Automatic checks are on as soon as the manager is constructed.
    QVERIFY(m_checks->isAutoCheckActive());
    // Switched off from a thread other than the test's, and joined before the result is looked at.
    std::thread other([this] { m_checks->enableAutoCheck(false); });
    other.join();
    // QTRY_VERIFY keeps processing events until the change is seen, so a switch delivered through
    // the event loop still lands.
    QTRY_VERIFY(!m_checks->isAutoCheckActive());
    // From the test's own thread the switch shows at once, with no events processed.
    m_checks->enableAutoCheck(true);
    QVERIFY(m_checks->isAutoCheckActive());
}

void TestQtAppUpdatesChecksManager::testScheduleShortenedOnlyByTestBuilds_data()
{
    // Columns: the value given to TAV_TEST_UPDATE_CHECK_INTERVAL_MS (null meaning unset) and the
    // timer interval expected.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("interval");

#ifdef TAV_TEST_SEAMS
    // Only builds with TAV_TEST_SEAMS honour a valid shortened value. Other builds keep
    // kCheckIntervalMs even for "1000".
    constexpr int shortened = 1000;
#else
    constexpr int shortened = QtAppUpdatesChecksManager::kCheckIntervalMs;
#endif
    QTest::addRow("unset") << QByteArray() << QtAppUpdatesChecksManager::kCheckIntervalMs;
    QTest::addRow("shortened") << QByteArray("1000") << shortened;
    // Zero, negative, non-numeric and hour-long values are all ignored, leaving kCheckIntervalMs.
    QTest::addRow("zero") << QByteArray("0") << QtAppUpdatesChecksManager::kCheckIntervalMs;
    QTest::addRow("negative") << QByteArray("-1000") << QtAppUpdatesChecksManager::kCheckIntervalMs;
    QTest::addRow("not a number") << QByteArray("soon") << QtAppUpdatesChecksManager::kCheckIntervalMs;
    QTest::addRow("longer than the minute") << QByteArray("3600000") << QtAppUpdatesChecksManager::kCheckIntervalMs;
}

void TestQtAppUpdatesChecksManager::testScheduleShortenedOnlyByTestBuilds()
{
    QFETCH(QByteArray, value);
    QFETCH(int, interval);

    // A null array means the variable is absent, which is distinct from being set to an empty
    // value.
    if (value.isNull()) {
        qunsetenv("TAV_TEST_UPDATE_CHECK_INTERVAL_MS");
    } else {
        qputenv("TAV_TEST_UPDATE_CHECK_INTERVAL_MS", value);
    }
    // The variable is read at construction. It is unset right after, so it cannot reach later rows
    // or tests.
    QtAppUpdatesChecksManager checks(m_updates, nullptr, m_clock);
    qunsetenv("TAV_TEST_UPDATE_CHECK_INTERVAL_MS");
    // The manager must own exactly one QTimer, the schedule timer, whose interval is compared.
    const QList<QTimer*> timers = checks.findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first()->interval(), interval);
    QVERIFY(checks.isAutoCheckActive());
}

// Runs the tests with a core application, whose event loop serves the QTRY waits and the
// cross-thread switch.
QTEST_GUILESS_MAIN(TestQtAppUpdatesChecksManager)
#include "TestQtAppUpdatesChecksManager.moc"
