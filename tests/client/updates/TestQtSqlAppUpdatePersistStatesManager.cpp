// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlTable.h"

namespace
{
// Key of the saved row; "other" serves as a key never saved.
const QString kModule = QStringLiteral("tavdesk");
// Rounds per thread in the concurrent test; the row must end with a check time of 50 ms since the
// epoch and flags 50.
constexpr int kRounds = 50;
} // namespace

// Per-module check times and flags in a SQLite file: defaults for a key never saved, round trips,
// whole-row replacement, growing an older table, and read-modify-write updates from two threads.
class TestQtSqlAppUpdatePersistStatesManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testUnknownModuleHasNoTimesAndNoFlags();
    void testRowsSurviveReopen_data();
    void testRowsSurviveReopen();
    void testSaveReplacesRow();
    void testOlderTableGainsMissingColumns();
    void testUpdateKeepsOtherFields();
    void testConcurrentUpdatesKeepEveryField();

private:
    void reopen();

    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_database;
    // Dropped and rebuilt by reopen, so loads after a reopen read from the file.
    std::unique_ptr<QtSqlAppUpdatePersistStatesManager> m_store;
};

void TestQtSqlAppUpdatePersistStatesManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    reopen();
}

void TestQtSqlAppUpdatePersistStatesManager::cleanup()
{
    m_store.reset();
    m_database.reset();
    m_dir.reset();
}

// A new run: a fresh connection manager and store over the same file.
void TestQtSqlAppUpdatePersistStatesManager::reopen()
{
    m_store.reset();
    m_database.reset();
    m_database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("updates"));
    m_store = std::make_unique<QtSqlAppUpdatePersistStatesManager>(m_database);
}

void TestQtSqlAppUpdatePersistStatesManager::testUnknownModuleHasNoTimesAndNoFlags()
{
    // load returns a state rather than a success flag, so a missing row shows as three null times
    // and zero flags.
    const AppUpdatePersistState state = m_store->load(kModule);
    QVERIFY(state.lastCheckTime.isNull());
    QVERIFY(state.lastSuccCheckTime.isNull());
    QVERIFY(state.lastFailedCheckTime.isNull());
    QCOMPARE(state.flags, 0u);
}

void TestQtSqlAppUpdatePersistStatesManager::testRowsSurviveReopen_data()
{
    QTest::addColumn<QDateTime>("checked");
    QTest::addColumn<QDateTime>("succeeded");
    QTest::addColumn<QDateTime>("failed");
    QTest::addColumn<quint32>("flags");

    // A fixed instant with 123 ms in it, so the comparisons after the reopen also check the
    // milliseconds.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1765000000123));
    // Three different valid times (the instant, 5 s later, one day earlier) plus flag 1, so a
    // mix-up between the time columns would show.
    QTest::addRow("every time and the install mark") << time << time.addSecs(5) << time.addDays(-1) << 1u;
    QTest::addRow("a check that has not ended") << time << QDateTime() << QDateTime() << 0u;
    // Null times must come back null, not as some valid time.
    QTest::addRow("nothing stamped") << QDateTime() << QDateTime() << QDateTime() << 0u;
    // The largest quint32, with its top bit set, must come back unchanged.
    QTest::addRow("flags as an unsigned value") << time << QDateTime() << time << 0xFFFFFFFFu;
}

void TestQtSqlAppUpdatePersistStatesManager::testRowsSurviveReopen()
{
    QFETCH(QDateTime, checked);
    QFETCH(QDateTime, succeeded);
    QFETCH(QDateTime, failed);
    QFETCH(quint32, flags);

    AppUpdatePersistState state;
    state.lastCheckTime = checked;
    state.lastSuccCheckTime = succeeded;
    state.lastFailedCheckTime = failed;
    state.flags = flags;
    QVERIFY(m_store->save(kModule, state));
    reopen();

    const AppUpdatePersistState loaded = m_store->load(kModule);
    QCOMPARE(loaded.lastCheckTime, checked);
    QCOMPARE(loaded.lastSuccCheckTime, succeeded);
    QCOMPARE(loaded.lastFailedCheckTime, failed);
    QCOMPARE(loaded.flags, flags);
    // A key never saved still has a null check time, so the save touched only kModule's row.
    QVERIFY(m_store->load(QStringLiteral("other")).lastCheckTime.isNull());
}

void TestQtSqlAppUpdatePersistStatesManager::testSaveReplacesRow()
{
    AppUpdatePersistState first;
    first.lastCheckTime = QDateTime::fromMSecsSinceEpoch(1000);
    first.flags = AppUpdatePersistState::kInstallFailed;
    QVERIFY(m_store->save(kModule, first));
    // The second state has only a success time; the null check time and zero flags loaded below
    // show that save replaces the whole row rather than merging fields.
    AppUpdatePersistState second;
    second.lastSuccCheckTime = QDateTime::fromMSecsSinceEpoch(2000);
    QVERIFY(m_store->save(kModule, second));
    reopen();

    const AppUpdatePersistState loaded = m_store->load(kModule);
    QVERIFY(loaded.lastCheckTime.isNull());
    QCOMPARE(loaded.lastSuccCheckTime, second.lastSuccCheckTime);
    QCOMPARE(loaded.flags, 0u);
    // Reads the "Updates" table directly: a count of exactly 1 shows that the second save did not
    // add a row.
    SqlTable table(QStringLiteral("Updates"), m_database);
    SqlTableQueryResult count = table.select(QStringLiteral("COUNT(*)"));
    // next() moves onto the single result row; value(0) then reads the count.
    QVERIFY(count.ok && count.query.next());
    QCOMPARE(count.query.value(0).toInt(), 1);
}

void TestQtSqlAppUpdatePersistStatesManager::testOlderTableGainsMissingColumns()
{
    // The store is dropped so the table can be built by hand with only a module name and a check
    // time, before any store sees it.
    m_store.reset();
    {
        SqlTable older(QStringLiteral("Updates"), m_database);
        older.setColumns({{QStringLiteral("ModuleName"), QStringLiteral("TEXT"), true},
            {QStringLiteral("LastCheckTime"), QStringLiteral("INTEGER"), false}});
        QVERIFY(older.create());
        // The stored 4000 must load as 4000 ms since the epoch, as the comparison after the new
        // store opens requires.
        QVERIFY(older.save({{QStringLiteral("ModuleName"), kModule}, {QStringLiteral("LastCheckTime"), 4000}}));
    }
    // A new store over the older table. Saving flags and reading them back after a reopen only
    // passes if the store has added the flags column it lacked.
    m_store = std::make_unique<QtSqlAppUpdatePersistStatesManager>(m_database);

    QCOMPARE(m_store->load(kModule).lastCheckTime, QDateTime::fromMSecsSinceEpoch(4000));
    AppUpdatePersistState state = m_store->load(kModule);
    state.flags = AppUpdatePersistState::kInstallFailed;
    QVERIFY(m_store->save(kModule, state));
    reopen();
    QCOMPARE(m_store->load(kModule).flags, AppUpdatePersistState::kInstallFailed);
}

void TestQtSqlAppUpdatePersistStatesManager::testUpdateKeepsOtherFields()
{
    AppUpdatePersistState state;
    state.lastCheckTime = QDateTime::fromMSecsSinceEpoch(1000);
    QVERIFY(m_store->save(kModule, state));

    // The lambda gets the stored row, whose flags are 0 here, so |= leaves exactly kInstallFailed
    // while the check time is kept.
    QVERIFY(m_store->update(
        kModule, [](AppUpdatePersistState& row) { row.flags |= AppUpdatePersistState::kInstallFailed; }));
    reopen();

    const AppUpdatePersistState loaded = m_store->load(kModule);
    QCOMPARE(loaded.lastCheckTime, state.lastCheckTime);
    QCOMPARE(loaded.flags, AppUpdatePersistState::kInstallFailed);
}

// The update worker stamps check times while the main thread sets the install mark.
void TestQtSqlAppUpdatePersistStatesManager::testConcurrentUpdatesKeepEveryField()
{
    // Both threads call update on the same row, each changing one field. Each field must end with
    // its own thread's last value, so neither update wrote back a stale copy of the field the
    // other thread changed.
    QtSqlAppUpdatePersistStatesManager* store = m_store.get();
    bool stampsSaved = true;
    bool marksSaved = true;
    QThread* stamps = QThread::create([store, &stampsSaved]() {
        for (int round = 1; round <= kRounds; ++round) {
            stampsSaved &= store->update(kModule,
                [round](AppUpdatePersistState& row) { row.lastCheckTime = QDateTime::fromMSecsSinceEpoch(round); });
        }
    });
    QThread* marks = QThread::create([store, &marksSaved]() {
        for (int round = 1; round <= kRounds; ++round) {
            marksSaved &= store->update(
                kModule, [round](AppUpdatePersistState& row) { row.flags = static_cast<quint32>(round); });
        }
    });
    stamps->start();
    marks->start();
    // Both threads are waited for before their flags are read and the threads are deleted.
    QVERIFY(stamps->wait());
    QVERIFY(marks->wait());
    delete stamps;
    delete marks;
    QVERIFY(stampsSaved);
    QVERIFY(marksSaved);
    reopen();

    const AppUpdatePersistState loaded = m_store->load(kModule);
    QCOMPARE(loaded.lastCheckTime, QDateTime::fromMSecsSinceEpoch(kRounds));
    QCOMPARE(loaded.flags, static_cast<quint32>(kRounds));
}

QTEST_GUILESS_MAIN(TestQtSqlAppUpdatePersistStatesManager)
#include "TestQtSqlAppUpdatePersistStatesManager.moc"
