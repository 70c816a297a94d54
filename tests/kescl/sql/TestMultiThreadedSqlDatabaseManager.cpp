// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <QFile>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"

namespace
{
class FunctionThread : public QThread
{
public:
    explicit FunctionThread(std::function<void()> work)
        : m_work(std::move(work))
    {
    }

protected:
    void run() override
    {
        m_work();
    }

private:
    std::function<void()> m_work;
};

// Runs work on a thread of its own and waits until that thread has finished.
bool runOnThread(const std::function<void()>& work)
{
    FunctionThread thread(work);
    thread.start();
    return thread.wait(30000);
}

QString journalMode(AbstractSqlDatabaseManager& manager)
{
    QSqlQuery query = manager.createQuery(QStringLiteral("PRAGMA journal_mode"));
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
} // namespace

class TestMultiThreadedSqlDatabaseManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testThreadsSaveThroughOwnConnections();
    void testManyThreadsLoseNoWrite();
    void testFirstQueryOpensConnection();
    void testFinishedThreadReleasesConnectionName();
    void testThreadAtReusedAddressWorks();
    void testForeignThreadReleasesConnectionName();

private:
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_manager;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMultiThreadedSqlDatabaseManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("missing/db.sqlite")), QString());
}

void TestMultiThreadedSqlDatabaseManager::cleanup()
{
    m_manager.reset();
    m_dir.reset();
}

void TestMultiThreadedSqlDatabaseManager::testThreadsSaveThroughOwnConnections()
{
    const SqlSettingsTable table(m_manager);
    QString names[2];
    QString modes[2];
    bool saved[2] = {false, false};
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i].reset(QThread::create([&, i]() {
            saved[i] = table.setValue(QStringLiteral("thread%1").arg(i), QStringLiteral("value%1").arg(i));
            names[i] = m_manager->database().connectionName();
            modes[i] = journalMode(*m_manager);
        }));
    }
    for (auto& thread : threads) {
        thread->start();
    }
    for (int i = 0; i < 2; ++i) {
        QVERIFY(threads[i]->wait(30000));
        QVERIFY(saved[i]);
        QCOMPARE(names[i], QStringLiteral("_%1").arg(reinterpret_cast<qintptr>(threads[i].get())));
        QCOMPARE(modes[i], QStringLiteral("wal"));
    }
    QCOMPARE(table.value(QStringLiteral("thread0")), QStringLiteral("value0"));
    QCOMPARE(table.value(QStringLiteral("thread1")), QStringLiteral("value1"));
    QCOMPARE(journalMode(*m_manager), QStringLiteral("wal"));
}

void TestMultiThreadedSqlDatabaseManager::testManyThreadsLoseNoWrite()
{
    const SqlSettingsTable table(m_manager);
    constexpr int threadCount = 8;
    constexpr int writes = 25;
    int failures[threadCount] = {};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([&, t]() {
            for (int w = 0; w < writes; ++w) {
                if (!table.setValue(QStringLiteral("%1-%2").arg(t).arg(w), QString::number(w))) {
                    ++failures[t];
                }
            }
        }));
        threads.back()->start();
    }
    for (int t = 0; t < threadCount; ++t) {
        QVERIFY(threads[t]->wait(60000));
        QCOMPARE(failures[t], 0);
    }
    SqlTableQueryResult count = table.select(QStringLiteral("COUNT(*) AS n"));
    QVERIFY(count.ok && count.query.next());
    QCOMPARE(table.columnValue(count, QStringLiteral("n")).toInt(), threadCount * writes);
}

void TestMultiThreadedSqlDatabaseManager::testFirstQueryOpensConnection()
{
    bool openBefore = true;
    bool openAfter = false;
    bool owner = false;
    QVERIFY(runOnThread([&]() {
        openBefore = m_manager->isOpen();
        owner = m_manager->isOwnerThread();
        m_manager->createQuery();
        openAfter = m_manager->isOpen();
    }));
    QVERIFY(!openBefore);
    QVERIFY(owner);
    QVERIFY(openAfter);
    // Asking for the database opens it as well.
    QVERIFY(m_manager->database().isOpen());
}

void TestMultiThreadedSqlDatabaseManager::testFinishedThreadReleasesConnectionName()
{
    QString name;
    bool ran = false;
    bool registered = false;
    QVERIFY(runOnThread([&]() {
        name = m_manager->threadConnectionName();
        ran = m_manager->createQuery(QStringLiteral("SELECT 1")).exec();
        registered = QSqlDatabase::contains(name);
    }));
    QVERIFY(ran);
    QVERIFY(registered);
    QVERIFY(!QSqlDatabase::contains(name));
}

void TestMultiThreadedSqlDatabaseManager::testThreadAtReusedAddressWorks()
{
    const SqlSettingsTable table(m_manager);
    // Two threads, one after the other, in the same storage: the second gets the first's name.
    alignas(FunctionThread) unsigned char storage[sizeof(FunctionThread)];
    QString names[2];
    bool saved[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        auto* thread = new (storage) FunctionThread([&, i]() {
            names[i] = m_manager->threadConnectionName();
            saved[i] = table.setValue(QStringLiteral("run%1").arg(i), QStringLiteral("done"));
        });
        thread->start();
        const bool finished = thread->wait(30000);
        thread->~FunctionThread();
        QVERIFY(finished);
    }
    QCOMPARE(names[1], names[0]);
    QVERIFY(saved[0]);
    QVERIFY(saved[1]);
    QCOMPARE(table.value(QStringLiteral("run1")), QStringLiteral("done"));
}

void TestMultiThreadedSqlDatabaseManager::testForeignThreadReleasesConnectionName()
{
    // A thread that Qt did not start still gets, and gives back, a connection of its own.
    QString name;
    bool saved = false;
    {
        const SqlSettingsTable table(m_manager);
        std::thread thread([&]() {
            name = m_manager->threadConnectionName();
            saved = table.setValue(QStringLiteral("foreign"), QStringLiteral("yes"));
        });
        thread.join();
        QVERIFY(saved);
        QCOMPARE(table.value(QStringLiteral("foreign")), QStringLiteral("yes"));
    }
    QVERIFY(!QSqlDatabase::contains(name));
}

QTEST_GUILESS_MAIN(TestMultiThreadedSqlDatabaseManager)
#include "TestMultiThreadedSqlDatabaseManager.moc"
