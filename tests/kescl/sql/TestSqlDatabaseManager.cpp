// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "kescl/sql/SqlDatabaseManager.h"

// Each test function gets a fresh temporary folder from init(), so connection names and store
// files never carry over from one test to the next.
class TestSqlDatabaseManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testOpenCreatesMissingFoldersInWalMode();
    void testSecondOpenKeepsConnection();
    void testRegisteredNameIsRefused();
    void testCloseAndDestructionReleaseName();
    void testFailedOpenReleasesName_data();
    void testFailedOpenReleasesName();
    void testOwnerThreadIsTheOpeningOne();
    void testEmptyNameIsDefaultConnection();

private:
    QString databasePath() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSqlDatabaseManager::init()
{
    // Qt Test calls init() before every test function and cleanup() after it, so each test starts
    // with an empty folder of its own.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSqlDatabaseManager::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder and everything the test wrote into it.
    m_dir.reset();
}

QString TestSqlDatabaseManager::databasePath() const
{
    // Two levels that do not exist yet.
    return m_dir->filePath(QStringLiteral("not/yet/db.sqlite"));
}

void TestSqlDatabaseManager::testOpenCreatesMissingFoldersInWalMode()
{
    // The second argument is the connection name; "wal" is only a name here, and the test expects
    // WAL journal mode without asking for it. The path has two missing folders, so opening must
    // create them.
    SqlDatabaseManager manager(databasePath(), QStringLiteral("wal"));
    QVERIFY(!manager.isOpen());
    QVERIFY(manager.open());
    QVERIFY(manager.isOpen());
    QVERIFY(QFile::exists(databasePath()));

    QSqlQuery query = manager.createQuery(QStringLiteral("PRAGMA journal_mode"));
    QVERIFY(query.exec());
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
}

void TestSqlDatabaseManager::testSecondOpenKeepsConnection()
{
    SqlDatabaseManager manager(databasePath(), QStringLiteral("twice"));
    QVERIFY(manager.open());
    QVERIFY(manager.createQuery(QStringLiteral("CREATE TEMP TABLE t (x)")).exec());
    // A second open() on an open manager must succeed without reconnecting; a fresh connection
    // would have lost the temporary table t, and the SELECT below would fail.
    QVERIFY(manager.open());
    // A temporary table lives only as long as its connection.
    QVERIFY(manager.createQuery(QStringLiteral("SELECT x FROM t")).exec());
}

void TestSqlDatabaseManager::testRegisteredNameIsRefused()
{
    SqlDatabaseManager first(databasePath(), QStringLiteral("taken"));
    QVERIFY(first.open());
    SqlDatabaseManager second(databasePath(), QStringLiteral("taken"));
    // The name "taken" is already registered by first, so second must refuse to open rather than
    // share or replace that connection.
    QVERIFY(!second.open());
    QVERIFY(!second.isOpen());
    // A query from a refused manager must fail to run instead of reaching the connection that
    // first registered under the same name.
    QVERIFY(!second.createQuery(QStringLiteral("SELECT 1")).exec());
    // The refused one leaves the working one alone, also when it goes away.
    second.close();
    // second.close() must not unregister "taken", because second never owned it.
    QVERIFY(first.isOpen());
    QVERIFY(first.createQuery(QStringLiteral("SELECT 1")).exec());
}

void TestSqlDatabaseManager::testCloseAndDestructionReleaseName()
{
    const QString name = QStringLiteral("released");
    {
        SqlDatabaseManager manager(databasePath(), name);
        QVERIFY(manager.open());
        // While open, the name sits in QSqlDatabase's global connection list; close() and the
        // destructor must both remove it.
        QVERIFY(QSqlDatabase::contains(name));
        manager.close();
        QVERIFY(!manager.isOpen());
        QVERIFY(!QSqlDatabase::contains(name));
        // Leaves the manager open at the end of the scope, so only its destructor can release the
        // name checked below.
        QVERIFY(manager.open());
    }
    QVERIFY(!QSqlDatabase::contains(name));
    SqlDatabaseManager again(databasePath(), name);
    QVERIFY(again.open());
}

void TestSqlDatabaseManager::testFailedOpenReleasesName_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addRow("file where the folder should be") << QStringLiteral("folder");
    QTest::addRow("file that is no database") << QStringLiteral("garbage");
}

void TestSqlDatabaseManager::testFailedOpenReleasesName()
{
    QFETCH(QString, obstacle);
    const QString name = QStringLiteral("retry");
    QString path;
    QFile blocker;
    // "folder" puts a plain file named "not" where the first missing folder belongs; "garbage"
    // puts 4096 bytes of 'x' at the store path itself.
    if (obstacle == QLatin1String("folder")) {
        blocker.setFileName(m_dir->filePath(QStringLiteral("not")));
        path = databasePath();
    } else {
        blocker.setFileName(m_dir->filePath(QStringLiteral("db.sqlite")));
        path = blocker.fileName();
    }
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write(QByteArray(4096, 'x'));
    blocker.close();

    SqlDatabaseManager manager(path, name);
    QVERIFY(!manager.open());
    QVERIFY(!manager.isOpen());
    // A failed open must unregister the name as well, or the retry below would be refused as a
    // taken name.
    QVERIFY(!QSqlDatabase::contains(name));

    // Once the obstacle is gone the same manager opens.
    QVERIFY(blocker.remove());
    QVERIFY(manager.open());
}

void TestSqlDatabaseManager::testOwnerThreadIsTheOpeningOne()
{
    SqlDatabaseManager manager(databasePath(), QStringLiteral("owner"));
    // Each flag starts at the opposite of its expected value, so a lambda that never ran cannot
    // make the test pass.
    bool ownerBeforeOpen = false;
    bool ownerAfterOpen = true;
    std::unique_ptr<QThread> other(QThread::create([&]() { ownerBeforeOpen = manager.isOwnerThread(); }));
    other->start();
    // wait() returns false if the thread has not finished within 30 seconds.
    QVERIFY(other->wait(30000));
    QVERIFY(manager.open());
    other.reset(QThread::create([&]() { ownerAfterOpen = manager.isOwnerThread(); }));
    other->start();
    QVERIFY(other->wait(30000));
    // The flags are checked here on the test thread, after both threads have been joined, because
    // QVERIFY may only be used on the thread running the test.
    QVERIFY(ownerBeforeOpen);
    QVERIFY(!ownerAfterOpen);
    QVERIFY(manager.isOwnerThread());
}

void TestSqlDatabaseManager::testEmptyNameIsDefaultConnection()
{
    SqlDatabaseManager manager(databasePath(), QString());
    QVERIFY(manager.open());
    // An empty name maps to Qt's default connection, and close() must unregister that one as well.
    QCOMPARE(manager.database().connectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
    manager.close();
    QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(QSqlDatabase::defaultConnection)));
}

QTEST_GUILESS_MAIN(TestSqlDatabaseManager)
#include "TestSqlDatabaseManager.moc"
