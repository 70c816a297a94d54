// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSharedPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"

namespace
{
// Module key shared by these tests; the concurrent test pairs it with "local_ui" so that two rows
// must exist side by side.
const QString kModule = QStringLiteral("tavdesk");
// Rounds per thread in the concurrent test, so the last version each row must hold after both
// threads end is the string "40".
constexpr int kRounds = 40;

AppUpdateManagerPersistState offer(const QString& version, qint32 stage, const QString& file)
{
    AppUpdateManagerPersistState state;
    state.currentVersion = QStringLiteral("0.1.0.29");
    state.stage = stage;
    state.state = 3;
    state.initiator = 1;
    state.initiatorId = 7;
    // arg fills %1 with the version, the only part of info that differs between calls.
    state.info = QStringLiteral(R"({"installParameters":"","installerLaunchAppParameter":"","url":"u","version":"%1"})")
                     .arg(version);
    state.file = file;
    return state;
}

// QCOMPARE returns from this helper alone on a mismatch, so the calling test goes on after the
// failure has been recorded.
void compareRows(const AppUpdateManagerPersistState& actual, const AppUpdateManagerPersistState& expected)
{
    QCOMPARE(actual.currentVersion, expected.currentVersion);
    QCOMPARE(actual.stage, expected.stage);
    QCOMPARE(actual.state, expected.state);
    QCOMPARE(actual.initiator, expected.initiator);
    QCOMPARE(actual.initiatorId, expected.initiatorId);
    QCOMPARE(actual.info, expected.info);
    QCOMPARE(actual.file, expected.file);
}
} // namespace

// Per-module manager states in a SQLite file: a load of a key never saved, a round trip across a
// reopen, a save over an existing row, and saves from two threads at once.
class TestQtSqlAppUpdateManagersPersistStatesManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testUnknownModuleLeavesRowUntouched();
    void testRowsSurviveReopen_data();
    void testRowsSurviveReopen();
    void testSaveReplacesRow();
    void testConcurrentSavesKeepEveryModule();

private:
    void reopen();

    // Holds db.sqlite; cleanup resets it last, after the store and connection manager that use the
    // file.
    std::unique_ptr<QTemporaryDir> m_dir;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_database;
    std::unique_ptr<QtSqlAppUpdateManagersPersistStatesManager> m_store;
};

// Runs before each test function, so each one starts with an empty directory and a store over a
// new file.
void TestQtSqlAppUpdateManagersPersistStatesManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    reopen();
}

// The store goes first, then the connection manager it was built from, and the directory last, so
// the file is deleted only once nothing here still refers to it.
void TestQtSqlAppUpdateManagersPersistStatesManager::cleanup()
{
    m_store.reset();
    m_database.reset();
    m_dir.reset();
}

// A new run: a fresh connection manager and store over the same file.
void TestQtSqlAppUpdateManagersPersistStatesManager::reopen()
{
    // The old store and manager are dropped before new ones open the same db.sqlite. The new store
    // can then only see what reached the file.
    m_store.reset();
    m_database.reset();
    m_database = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("db.sqlite")), QStringLiteral("managers"));
    m_store = std::make_unique<QtSqlAppUpdateManagersPersistStatesManager>(m_database);
}

void TestQtSqlAppUpdateManagersPersistStatesManager::testUnknownModuleLeavesRowUntouched()
{
    // The state is filled before the failed load and compared afterwards with an equal offer, so
    // any field that load wrote on a miss would fail the comparison.
    AppUpdateManagerPersistState state = offer(QStringLiteral("0.1.0.30"), 2, QStringLiteral("/x"));
    QVERIFY(!m_store->load(kModule, state));
    compareRows(state, offer(QStringLiteral("0.1.0.30"), 2, QStringLiteral("/x")));
}

void TestQtSqlAppUpdateManagersPersistStatesManager::testRowsSurviveReopen_data()
{
    QTest::addColumn<qint32>("stage");
    QTest::addColumn<QString>("file");

    // One row has stage 0 and an empty file, the other stage 2 and a path containing a space; both
    // must read back equal to what was saved.
    QTest::addRow("offer found") << 0 << QString();
    QTest::addRow("installer downloaded") << 2 << QStringLiteral("/home/u/.cache/Tavora/updates/setup 0.1.0.30.bin");
}

void TestQtSqlAppUpdateManagersPersistStatesManager::testRowsSurviveReopen()
{
    QFETCH(qint32, stage);
    QFETCH(QString, file);

    const AppUpdateManagerPersistState saved = offer(QStringLiteral("0.1.0.30"), stage, file);
    QVERIFY(m_store->save(kModule, saved));
    // Reopening discards the store and its connections, so the load below reads what the file
    // holds.
    reopen();

    AppUpdateManagerPersistState loaded;
    QVERIFY(m_store->load(kModule, loaded));
    compareRows(loaded, saved);
}

void TestQtSqlAppUpdateManagersPersistStatesManager::testSaveReplacesRow()
{
    QVERIFY(m_store->save(kModule, offer(QStringLiteral("0.1.0.30"), 2, QStringLiteral("/a"))));
    const AppUpdateManagerPersistState newer = offer(QStringLiteral("0.1.0.31"), 0, QString());
    // A second save under the same key; the load below must return only this newer row.
    QVERIFY(m_store->save(kModule, newer));

    // Checked first through the store that saved, then again after a reopen, so both the running
    // store and the file must hold the newer row.
    AppUpdateManagerPersistState cached;
    QVERIFY(m_store->load(kModule, cached));
    compareRows(cached, newer);
    reopen();
    AppUpdateManagerPersistState loaded;
    QVERIFY(m_store->load(kModule, loaded));
    compareRows(loaded, newer);
}

// The state listener saves on the update worker while the main thread restores or saves another module.
void TestQtSqlAppUpdateManagersPersistStatesManager::testConcurrentSavesKeepEveryModule()
{
    // A raw pointer is captured. The threads are waited for before m_store can be reset, so it
    // stays valid for them.
    QtSqlAppUpdateManagersPersistStatesManager* store = m_store.get();
    // Builds an unstarted thread for one module. Each round saves version "round" and loads it
    // back, and allSaved is and-ed with both results, so a single failure leaves it false.
    auto saver = [store](const QString& module, bool& allSaved) {
        return QThread::create([store, module, &allSaved]() {
            for (int round = 1; round <= kRounds; ++round) {
                allSaved &= store->save(module, offer(QString::number(round), 0, QString()));
                AppUpdateManagerPersistState loaded;
                allSaved &= store->load(module, loaded);
            }
        });
    };
    bool firstSaved = true;
    bool secondSaved = true;
    QThread* first = saver(kModule, firstSaved);
    QThread* second = saver(QStringLiteral("local_ui"), secondSaved);
    first->start();
    second->start();
    // wait() with no timeout blocks until the thread has finished. Only then are the flags read
    // and the threads deleted, so no worker still writes them.
    QVERIFY(first->wait());
    QVERIFY(second->wait());
    // QThread::create gives threads with no parent, so they are deleted here by hand.
    delete first;
    delete second;
    QVERIFY(firstSaved);
    QVERIFY(secondSaved);
    reopen();

    for (const QString& module : {kModule, QStringLiteral("local_ui")}) {
        AppUpdateManagerPersistState loaded;
        QVERIFY(m_store->load(module, loaded));
        // Both rows must hold round 40's version: each module's last save survived the other
        // thread's work.
        compareRows(loaded, offer(QString::number(kRounds), 0, QString()));
    }
}

QTEST_GUILESS_MAIN(TestQtSqlAppUpdateManagersPersistStatesManager)
#include "TestQtSqlAppUpdateManagersPersistStatesManager.moc"
