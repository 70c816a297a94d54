// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestReadOnlyMount.h"
#include "support/TestSmallFileSystem.h"
#include "support/TestSqlStores.h"

namespace
{
// Runs one stored callable as the body of a QThread. Tests use it instead of QThread::create when
// they need to place the thread object at a chosen address or keep it alive after a failed wait.
class FunctionThread : public QThread
{
public:
    // The thread does not start here. The callable runs only after start().
    explicit FunctionThread(std::function<void()> work)
        : m_work(std::move(work))
    {
    }

protected:
    void run() override
    {
        // Runs on the new thread exactly once. When it returns the thread finishes, which is what
        // lets wait() return true.
        m_work();
    }

private:
    std::function<void()> m_work;
};

// Runs work on a thread of its own and waits until that thread has finished.
bool runOnThread(const std::function<void()>& work)
{
    // The thread object lives on this stack frame, so the callable's captures only need to outlive
    // this call.
    FunctionThread thread(work);
    thread.start();
    // The timeout is 30000 ms. The result is false when the work has not ended by then, and
    // callers wrap the call in QVERIFY so a hang shows up as a failure.
    return thread.wait(30000);
}

// Stores a value through a store of its own, closed again when it returns.
// Another program's connection to the file at path, named "holder"; open unless it failed.
QSqlDatabase otherConnection(const QString& path)
{
    // Registers the connection under the fixed name "holder" with the SQLite driver. Callers must
    // let every copy and query of it go out of scope before calling
    // QSqlDatabase::removeDatabase("holder"). The result of open() is ignored here; callers check
    // isOpen().
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    other.setDatabaseName(path);
    other.open();
    return other;
}

bool storeValue(const QString& path, const QString& name, const QString& value)
{
    // Each call builds its own manager with connection name "writer". The manager is released on
    // return, so its connections are closed before the caller's next step touches the file.
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QStringLiteral("writer"));
    return SqlSettingsTable(manager).setValue(name, value);
}

// A store holding more than its first pages, so that a cut one loses rows.
bool fillStore(const QString& path)
{
    // Forty rows of 200 'x' characters each, plus "kept", gives 41 rows. Tests below rely on that
    // count: 41 in a warning text, and 42 once "main" is added.
    for (int i = 0; i < 40; ++i) {
        if (!storeValue(path, QStringLiteral("filler%1").arg(i), QString(200, QLatin1Char('x')))) {
            return false;
        }
    }
    // "kept" is written last with the value "before". Tests compare against it after a repair to
    // show that rows read from the old file survived.
    return storeValue(path, QStringLiteral("kept"), QStringLiteral("before"));
}

// The warnings a piece of work logs, instead of the test's output.
class WarningLog
{
public:
    // Captures warnings only while this object lives. Each new instance starts from an empty list.
    WarningLog()
    {
        s_lines.clear();
        // The handler is a captureless lambda, because QtMessageHandler is a plain function
        // pointer. That is why the lines go to a static list and not to a member. Messages other
        // than warnings are dropped, not passed on.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                s_lines << text;
            }
        });
    }
    ~WarningLog()
    {
        // Puts back whatever handler was active before, so the test's own output resumes after the
        // scope ends.
        qInstallMessageHandler(m_previous);
    }
    // Copying is disabled so that exactly one destructor restores the previous handler.
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList lines() const
    {
        // Returns a copy, so later warnings do not change a list the test is already filtering.
        return s_lines;
    }

private:
    // Shared by every WarningLog and written by the handler. Whatever the handler received is lost
    // when the next WarningLog is constructed.
    static QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
// Out-of-class definition of the static list used by the message handler.
QStringList WarningLog::s_lines;

// The number of rows of the Settings table of a copy of the file alone, read by SQLite's own program.
int committedRows(const QString& path)
{
    // Counts only the rows whose Name starts with "w". The "run" row written by this program's own
    // runs is therefore not included, so the result can be compared with the count the second
    // program reports.
    return TestSqlStores::sqlite(path, QStringLiteral("SELECT count(*) FROM Settings WHERE Name LIKE 'w%'")).toInt();
}

// Asks the calling thread's connection for its journal mode.
QString journalMode(AbstractSqlDatabaseManager& manager)
{
    QSqlQuery query = manager.createQuery(QStringLiteral("PRAGMA journal_mode"));
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
} // namespace

// Every slot runs between init() and cleanup(), so each test gets a fresh temporary folder and a
// fresh default manager.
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
    void testDamagedFileIsMovedAsideAndMadeAnew_data();
    void testDamagedFileIsMovedAsideAndMadeAnew();
    void testForeignLogIsKeptAsideAndTheFileRowsCarried_data();
    void testForeignLogIsKeptAsideAndTheFileRowsCarried();
    void testFileWithoutOwnTablesIsKeptAside();
    void testStoreWithoutTablesIsUsed();
    void testDamagedPageLosesOnlyItsRows();
    void testFullDiskIsReadNotWritten();
    void testFolderInTheLogsPlaceIsReadNotWritten();
    void testFileThatIsNoDamageIsLeftInPlace();
    void testLockedFileIsLeftInPlace();
    void testReadOnlyFolderIsReadNotWritten_data();
    void testReadOnlyFolderIsReadNotWritten();
    void testCloseAllWritesTheLogBack();
    void testCloseAllLeavesOtherThreadsQueryAlone();
    void testWriterBesideTheChecksLosesNothing();
    void testLockedStoreIsToldOnceAndLeftInPlace();
    void testOwnLogThatRenamesATableIsPlayed();
    void testForeignLogWithoutRoomToRepairIsNotRead();
    void testReplacementOfAnEarlierVersionIsRemoved();
    void testFifoInTheFilesPlaceIsNotOpened();
    void testKeptCopiesAreFewPrivateAndSparse();
    void testWriteLockOfAnotherConnectionIsWaitedForOnce();
    void testEndRequestEndsTheWaitForAWriteLock();

private:
    // Lists the folders where the manager kept a damaged store aside.
    QStringList damagedCopies() const;

    // The default manager. Its file lies in a folder that does not exist when the test begins.
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_manager;
    // Held by pointer so that cleanup() can delete the folder at a chosen moment, after the
    // manager.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMultiThreadedSqlDatabaseManager::init()
{
    // A new folder for each test, so files from one test never reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Its connection name is empty. Tests that use this manager expect writes to succeed even
    // though "missing" has not been created.
    m_manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(
        m_dir->filePath(QStringLiteral("missing/db.sqlite")), QString());
}

void TestMultiThreadedSqlDatabaseManager::cleanup()
{
    // The manager is released first, so its connections and files are closed before the temporary
    // folder is removed beneath them.
    m_manager.reset();
    m_dir.reset();
}

// Two threads writing through one table. Each must get a connection named "_" followed by the
// decimal address of its QThread, and each connection must be in WAL mode.
void TestMultiThreadedSqlDatabaseManager::testThreadsSaveThroughOwnConnections()
{
    const SqlSettingsTable table(m_manager);
    QString names[2];
    QString modes[2];
    // Starts as false, so a thread whose lambda never ran fails the check.
    bool saved[2] = {false, false};
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value and the rest by reference. The arrays outlive the threads
        // because every thread is waited on below.
        threads[i].reset(QThread::create([&, i]() {
            saved[i] = table.setValue(QStringLiteral("thread%1").arg(i), QStringLiteral("value%1").arg(i));
            names[i] = m_manager->database().connectionName();
            modes[i] = journalMode(*m_manager);
        }));
    }
    // Both threads start before either is waited on, so their writes can overlap.
    for (auto& thread : threads) {
        thread->start();
    }
    for (int i = 0; i < 2; ++i) {
        QVERIFY(threads[i]->wait(30000));
        QVERIFY(saved[i]);
        // The expected name is built from the QThread object's address. For example, an object at
        // address 4096 gives "_4096".
        QCOMPARE(names[i], QStringLiteral("_%1").arg(reinterpret_cast<qintptr>(threads[i].get())));
        QCOMPARE(modes[i], QStringLiteral("wal"));
    }
    // The main thread reads both rows back through its own connection, which shows that both
    // commits reached the shared file.
    QCOMPARE(table.value(QStringLiteral("thread0")), QStringLiteral("value0"));
    QCOMPARE(table.value(QStringLiteral("thread1")), QStringLiteral("value1"));
    QCOMPARE(journalMode(*m_manager), QStringLiteral("wal"));
}

// Eight threads each write 25 distinct keys "t-w", so the table must end with exactly 8 × 25 = 200
// rows if no write was lost.
void TestMultiThreadedSqlDatabaseManager::testManyThreadsLoseNoWrite()
{
    const SqlSettingsTable table(m_manager);
    constexpr int threadCount = 8;
    constexpr int writes = 25;
    // Each slot is written only by its own thread and read only after that thread has ended.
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
        // Threads start as they are created, so early threads may already be writing while later
        // ones are being built.
        threads.back()->start();
    }
    for (int t = 0; t < threadCount; ++t) {
        QVERIFY(threads[t]->wait(60000));
        QCOMPARE(failures[t], 0);
    }
    // The count is read on the main thread after every writer has finished.
    SqlTableQueryResult count = table.select(QStringLiteral("COUNT(*) AS n"));
    QVERIFY(count.ok && count.query.next());
    QCOMPARE(table.columnValue(count, QStringLiteral("n")).toInt(), threadCount * writes);
}

// The manager does not open on construction. The first query made on a thread opens that thread's
// connection.
void TestMultiThreadedSqlDatabaseManager::testFirstQueryOpensConnection()
{
    // Starts as true, the opposite of what is expected, so a lambda that never ran cannot pass.
    bool openBefore = true;
    bool openAfter = false;
    bool owner = false;
    QVERIFY(runOnThread([&]() {
        openBefore = m_manager->isOpen();
        // The expected value is true, so a thread other than the one that created the manager
        // still counts as owner here.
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

// A connection registered for a thread must be gone from Qt's registry once that thread has
// finished.
void TestMultiThreadedSqlDatabaseManager::testFinishedThreadReleasesConnectionName()
{
    QString name;
    bool ran = false;
    bool registered = false;
    QVERIFY(runOnThread([&]() {
        name = m_manager->threadConnectionName();
        ran = m_manager->createQuery(QStringLiteral("SELECT 1")).exec();
        // Checked inside the thread, where the connection must still be registered.
        registered = QSqlDatabase::contains(name);
    }));
    QVERIFY(ran);
    QVERIFY(registered);
    // Checked after runOnThread returned, that is after the thread ended, so the name must have
    // been removed at the thread's end.
    QVERIFY(!QSqlDatabase::contains(name));
}

// A second thread created in the memory of a finished one must still get a working connection,
// even though its name is the same.
void TestMultiThreadedSqlDatabaseManager::testThreadAtReusedAddressWorks()
{
    const SqlSettingsTable table(m_manager);
    // Two threads, one after the other, in the same storage: the second gets the first's name.
    alignas(FunctionThread) unsigned char storage[sizeof(FunctionThread)];
    // Holds the connection name each thread sees, so the two can be compared after both have run.
    QString names[2];
    bool saved[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // Placement new puts both QThread objects at the same address, so the address-based naming
        // gives them identical connection names.
        auto* thread = new (storage) FunctionThread([&, i]() {
            names[i] = m_manager->threadConnectionName();
            saved[i] = table.setValue(QStringLiteral("run%1").arg(i), QStringLiteral("done"));
        });
        thread->start();
        const bool finished = thread->wait(30000);
        // Placement new needs an explicit destructor call. It runs before QVERIFY, because a
        // failed QVERIFY returns at once.
        thread->~FunctionThread();
        QVERIFY(finished);
    }
    // Equal names show that the address was reused. The two saves below show that the second
    // thread's connection still works.
    QCOMPARE(names[1], names[0]);
    QVERIFY(saved[0]);
    QVERIFY(saved[1]);
    QCOMPARE(table.value(QStringLiteral("run1")), QStringLiteral("done"));
}

// Covers a thread created with std::thread, which Qt did not start.
void TestMultiThreadedSqlDatabaseManager::testForeignThreadReleasesConnectionName()
{
    // A thread that Qt did not start still gets, and gives back, a connection of its own.
    QString name;
    bool saved = false;
    {
        // Scoped so that the table is released before the registry is checked at the end.
        const SqlSettingsTable table(m_manager);
        std::thread thread([&]() {
            name = m_manager->threadConnectionName();
            saved = table.setValue(QStringLiteral("foreign"), QStringLiteral("yes"));
        });
        // The join ends the thread, and with it the hold on its connection name.
        thread.join();
        QVERIFY(saved);
        QCOMPARE(table.value(QStringLiteral("foreign")), QStringLiteral("yes"));
    }
    // Checked after the thread has joined and the table has been released.
    QVERIFY(!QSqlDatabase::contains(name));
}

QStringList TestMultiThreadedSqlDatabaseManager::damagedCopies() const
{
    // Each kept copy is a folder that holds the file and its journals.
    static const QRegularExpression copy(QStringLiteral("^db\\.sqlite\\.damaged-\\d{8}T\\d{6}Z(-\\d+)?$"));
    // Only folders are listed, so a plain file with a matching name is not counted as a kept copy.
    return QDir(m_dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(copy);
}

void TestMultiThreadedSqlDatabaseManager::testDamagedFileIsMovedAsideAndMadeAnew_data()
{
    // "size" is read only when "headerOverwritten" is false. The -1 in the first row is never
    // used.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("headerOverwritten");

    QTest::addRow("first 32 bytes overwritten") << -1 << true;
    QTest::addRow("cut to 5000 bytes") << 5000 << false;
}

// Damages a filled store and expects a new store to be made, with the damaged file and its log
// kept aside unchanged.
void TestMultiThreadedSqlDatabaseManager::testDamagedFileIsMovedAsideAndMadeAnew()
{
    QFETCH(int, size);
    QFETCH(bool, headerOverwritten);

    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // Fills the store so that cutting it to 5000 bytes loses pages and not just unused space.
    QVERIFY(fillStore(path));
    QByteArray damaged = TestFiles::read(path);
    if (headerOverwritten) {
        // The first 32 bytes, where SQLite's header begins, are overwritten with a filler byte.
        damaged.replace(0, 32, QByteArray(32, '\xa5'));
    } else {
        damaged.truncate(size);
    }
    QVERIFY(TestFiles::write(path, damaged));
    // Owner-only permissions, so that the check on the new file's permissions further down has
    // something to inherit.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A log left by a run that ended abruptly belongs to the damaged file and goes with it.
    const QByteArray log("left over by a crashed run");
    // The log's bytes are plain text, not a valid log. It only has to travel with the damaged file
    // unchanged.
    QVERIFY(TestFiles::write(path + QStringLiteral("-wal"), log));

    // Created only after the damage, so its first open meets the damaged file.
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    {
        const SqlSettingsTable table(manager);
        QVERIFY(table.setValue(QStringLiteral("kept"), QStringLiteral("after")));
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("after"));
        // Other threads use the new store as well.
        bool savedElsewhere = false;
        // The second thread opens its own connection, which must also reach the new store and not
        // the moved-aside one.
        QVERIFY(
            runOnThread([&]() { savedElsewhere = table.setValue(QStringLiteral("thread"), QStringLiteral("yes")); }));
        QVERIFY(savedElsewhere);
    }

    // The damaged file is kept beside the new one, as it was, with its log.
    const QStringList copies = damagedCopies();
    // Exactly one copy is expected. The pattern here has no "-N" suffix, because no earlier copy
    // existed to clash with.
    QCOMPARE(copies.size(), 1);
    QVERIFY2(copies.first().contains(QRegularExpression(QStringLiteral("^db\\.sqlite\\.damaged-\\d{8}T\\d{6}Z$"))),
        qPrintable(copies.first()));
    const QString moved = m_dir->filePath(copies.first() + QStringLiteral("/db.sqlite"));
    // Byte-for-byte comparisons show that the file and its log were moved, not rewritten.
    QCOMPARE(TestFiles::read(moved), damaged);
    QCOMPARE(TestFiles::read(moved + QStringLiteral("-wal")), log);
    // The new file is as private as the old one was.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // None of the group or other permission bits may be set on the new file.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());

    // The next run finds what this one stored, and moves nothing.
    const auto nextRun = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QStringLiteral("next"));
    // A second manager, with its own connection name, opens the repaired store as a later run
    // would.
    const SqlSettingsTable table(nextRun);
    QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("after"));
    QCOMPARE(table.value(QStringLiteral("thread")), QStringLiteral("yes"));
    // Still one copy: a healthy store is not moved aside again.
    QCOMPARE(damagedCopies().size(), 1);
}

// Expects a folder at the file's path to make writing fail without being treated as a damaged
// database.
void TestMultiThreadedSqlDatabaseManager::testFileThatIsNoDamageIsLeftInPlace()
{
    // A folder where the file should be cannot be opened, but is no damaged database.
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // mkpath creates db.sqlite as a folder with a child folder inside it.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    const SqlSettingsTable table(manager);
    QVERIFY(!table.setValue(QStringLiteral("name"), QStringLiteral("value")));
    // The folder and its child are still in place after the failed write.
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
    QVERIFY(damagedCopies().isEmpty());
}

// Another connection holds an exclusive lock. Opening must fail without moving the file, then
// succeed once the lock is released.
void TestMultiThreadedSqlDatabaseManager::testLockedFileIsLeftInPlace()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("value")));
    {
        // Another program holds the file for itself: readers wait, then give up, and nothing moves.
        QSqlDatabase holder = otherConnection(path);
        QVERIFY(holder.isOpen());
        QSqlQuery lock(holder);
        // In EXCLUSIVE locking mode SQLite keeps its lock even after COMMIT, until the connection
        // closes. That is why the holder is closed before the second open.
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        // The expected value is false: the open gives up while the lock is held.
        QVERIFY(!manager->open());
        QVERIFY(damagedCopies().isEmpty());

        // The query is finished and the connection closed, in that order, so that the lock is
        // really released.
        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        lock.finish();
        holder.close();
        // Once the file is free the same store opens it, with its rows.
        QVERIFY(manager->open());
        // Shows that the same manager object recovers after a failed open, without being
        // recreated.
        QCOMPARE(SqlSettingsTable(manager).value(QStringLiteral("kept")), QStringLiteral("value"));
    }
    // Called after the scope has destroyed every QSqlDatabase and QSqlQuery copy of "holder". Qt
    // complains if a connection is removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    QVERIFY(damagedCopies().isEmpty());
}

void TestMultiThreadedSqlDatabaseManager::testReadOnlyFolderIsReadNotWritten_data()
{
    QTest::addColumn<bool>("withLog");

    // Two cases: a cleanly closed file, and a file whose newest row exists only in a log beside
    // it.
    QTest::addRow("closed cleanly") << false;
    QTest::addRow("left with its log by a run that ended abruptly") << true;
}

void TestMultiThreadedSqlDatabaseManager::testReadOnlyFolderIsReadNotWritten()
{
    QFETCH(bool, withLog);

    // The store lives in its own folder so that only that folder is made read-only.
    const QString folder = m_dir->filePath(QStringLiteral("medium"));
    const QString path = folder + QStringLiteral("/db.sqlite");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("stored")));
    if (withLog) {
        // A copy taken while a writer is open: the latest row is only in the log.
        const QString live = m_dir->filePath(QStringLiteral("live.sqlite"));
        // The copy named live is written to while its manager stays open. Its -wal and -shm files
        // then hold the newest row.
        QVERIFY(QFile::copy(path, live));
        const auto writer = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(live, QStringLiteral("live"));
        const SqlSettingsTable table(writer);
        QVERIFY(table.setValue(QStringLiteral("kept"), QStringLiteral("in the log")));
        // The empty suffix stands for the main file. Each target is removed first because
        // QFile::copy does not overwrite.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile::remove(path + suffix);
            QVERIFY(QFile::copy(live + suffix, path + suffix));
        }
    }
    // With a log the expected value is the one in the log, so reading must take the log into
    // account even on a read-only medium.
    const QString expected = withLog ? QStringLiteral("in the log") : QStringLiteral("stored");
    const QStringList before = QDir(folder).entryList(QDir::Files);
    const QByteArray stored = TestFiles::read(path);

    TestReadOnlyMount medium(folder);
    if (!medium.isValid()) {
        // The test is skipped, with the helper's own reason, when the mount cannot be set up.
        QSKIP(qPrintable(medium.errorString()));
    }
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        const SqlSettingsTable table(manager);
        // Reads must work while writes, tested next, are refused.
        QCOMPARE(table.value(QStringLiteral("kept")), expected);
        QVERIFY(!table.setValue(QStringLiteral("kept"), QStringLiteral("changed")));
        QVERIFY(!table.setValue(QStringLiteral("new"), QStringLiteral("value")));
        QCOMPARE(table.value(QStringLiteral("kept")), expected);
        QString onThread;
        // A second thread's connection must also read the same value.
        QVERIFY(runOnThread([&]() { onThread = table.value(QStringLiteral("kept")); }));
        QCOMPARE(onThread, expected);
    }
    // Unmounted before the comparisons below, which read the folder again.
    QVERIFY(medium.unmount());
    // Nothing was moved, made or changed.
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    QCOMPARE(TestFiles::read(path), stored);
    QVERIFY(damagedCopies().isEmpty());
}

// closeAll must fold the log back into the file even while another thread is still alive and holds
// a connection.
void TestMultiThreadedSqlDatabaseManager::testCloseAllWritesTheLogBack()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    const SqlSettingsTable table(manager);
    QVERIFY(table.setValue(QStringLiteral("main"), QStringLiteral("from the main thread")));
    // A thread that is still running at the end, as the engine's threads may be, holds its connection.
    std::promise<bool> stored;
    // Keeps the thread waiting until after closeAll, so closeAll cannot rely on the thread having
    // ended.
    std::promise<void> release;
    std::future<bool> savedElsewhere = stored.get_future();
    std::thread thread([&]() {
        // Reports its write first, then blocks until it is released.
        stored.set_value(table.setValue(QStringLiteral("thread"), QStringLiteral("from a running thread")));
        release.get_future().wait();
    });
    // Waits at most 30 s for the thread's write. Then its result is read.
    QCOMPARE(savedElsewhere.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    QVERIFY(savedElsewhere.get());
    // A -wal file here confirms that the writes are still in the log and not yet written back into
    // the file.
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));

    manager->closeAll();
    // The thread is released only after closeAll has returned, then joined.
    release.set_value();
    thread.join();

    // The file alone holds every value, and nothing is left beside it.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    // Neither the log nor its index is left beside the file.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
    const QString copy = m_dir->filePath(QStringLiteral("copy.sqlite"));
    // Only the main file is copied, so the values read from the copy must have been written back
    // into it.
    QVERIFY(QFile::copy(path, copy));
    const SqlSettingsTable copied(
        QSharedPointer<MultiThreadedSqlDatabaseManager>::create(copy, QStringLiteral("copy")));
    QCOMPARE(copied.value(QStringLiteral("main")), QStringLiteral("from the main thread"));
    QCOMPARE(copied.value(QStringLiteral("thread")), QStringLiteral("from a running thread"));
    // A late caller writes nothing, and makes no log again.
    QVERIFY(!table.setValue(QStringLiteral("late"), QStringLiteral("value")));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

void TestMultiThreadedSqlDatabaseManager::testForeignLogIsKeptAsideAndTheFileRowsCarried_data()
{
    // Zero is the case named for pages of the file's own size. The other rows give the other
    // database's log smaller or larger pages.
    QTest::addColumn<int>("logPageSize");
    QTest::addRow("pages of the file's size") << 0;
    // SQLite reads the store through the log, with its pages, until the repair commits.
    QTest::addRow("smaller pages than the file's") << 1024;
    QTest::addRow("larger pages than the file's") << 65536;
}

// A log that belongs to another database must not be played. The file's readable rows are carried
// into a new store, and the old file and log are kept aside.
void TestMultiThreadedSqlDatabaseManager::testForeignLogIsKeptAsideAndTheFileRowsCarried()
{
    QFETCH(int, logPageSize);
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // fillStore leaves no log behind, so the -wal file present from here on is only the foreign
    // one written below.
    QVERIFY(fillStore(path));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    // Recorded so that the new store can be checked for the same page size at the end.
    const QString pageSize = TestSqlStores::sqlite(path, QStringLiteral("PRAGMA page_size"));
    const QByteArray file = TestFiles::read(path);
    const QByteArray log
        = TestSqlStores::logOfAnotherDatabase(m_dir->filePath(QStringLiteral("elsewhere")), logPageSize);
    // An empty result from the helper would make the test meaningless, so it is rejected.
    QVERIFY(!log.isEmpty());
    QVERIFY(TestFiles::write(path + QStringLiteral("-wal"), log));

    // The expected count of 41 is the 40 filler rows plus "kept" from fillStore.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("db\\.sqlite was replaced by a new one: its write-ahead log belongs to "
                                          "another database\\. Its files were kept as they were in .*/db\\.sqlite\\."
                                          "damaged-\\d{8}T\\d{6}Z; 41 rows that could still be read")));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    // Settings is declared as the program's table, so the file is recognised as the program's own.
    manager->setOwnTables({QStringLiteral("Settings")});
    {
        const SqlSettingsTable table(manager);
        // The file's own rows are in the new store; the other database's log played no part.
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("before"));
        // The last filler row carries the full 200-character value, which shows that whole rows
        // were carried over.
        QCOMPARE(table.value(QStringLiteral("filler39")), QString(200, QLatin1Char('x')));
        QVERIFY(table.setValue(QStringLiteral("kept"), QStringLiteral("after")));
    }
    // Closing writes the new store's log back, so the sqlite helper below sees the latest values
    // in the file.
    manager->closeAll();
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    const QString kept = m_dir->filePath(copies.first() + QStringLiteral("/db.sqlite"));
    // The kept file and log are compared byte for byte with what was there before the manager
    // started.
    QCOMPARE(TestFiles::read(kept), file);
    QCOMPARE(TestFiles::read(kept + QStringLiteral("-wal")), log);
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT Value FROM Settings WHERE Name = 'kept'")),
        QStringLiteral("after"));
    // No table named Photos exists in the new store.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Photos'")),
        QStringLiteral("0"));
    // The page size is compared with the one recorded before the repair.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("PRAGMA page_size")), pageSize);
}

// A file holding none of the declared tables is kept aside and replaced.
void TestMultiThreadedSqlDatabaseManager::testFileWithoutOwnTablesIsKeptAside()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // An empty output means the statements ran without printing anything.
    QCOMPARE(TestSqlStores::sqlite(
                 path, QStringLiteral("CREATE TABLE Photos (Caption TEXT); INSERT INTO Photos VALUES ('soup');")),
        QString());
    const QByteArray file = TestFiles::read(path);

    // "0 rows" is expected, because no declared table existed to carry rows from.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(
            QStringLiteral("db\\.sqlite was replaced by a new one: it holds none of the program's "
                           "tables\\. Its files were kept as they were in .*damaged-\\d{8}T\\d{6}Z; 0 rows")));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    // Neither Settings nor Updates is in the file, whose only table is Photos.
    manager->setOwnTables({QStringLiteral("Settings"), QStringLiteral("Updates")});
    const SqlSettingsTable table(manager);
    QVERIFY(table.setValue(QStringLiteral("name"), QStringLiteral("value")));
    manager->closeAll();
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(TestFiles::read(m_dir->filePath(copies.first() + QStringLiteral("/db.sqlite"))), file);
    // Only Settings and the automatic index SQLite creates for its key constraint remain. Photos
    // did not carry over.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT name FROM sqlite_master")),
        QStringLiteral("Settings\nsqlite_autoindex_Settings_1"));
}

// A file with no tables yet, and a file that holds at least one declared table, must both be used
// as they are.
void TestMultiThreadedSqlDatabaseManager::testStoreWithoutTablesIsUsed()
{
    // A store with one of the program's tables, and one that holds no table yet, are the program's.
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // The journal mode and the user version are set so that the file exists and is not empty while
    // it still has no tables.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA user_version=1;")),
        QStringLiteral("wal"));
    QVERIFY(QFileInfo(path).size() > 0);
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        manager->setOwnTables({QStringLiteral("Settings"), QStringLiteral("Updates")});
        // Writing into the store that has no tables must succeed.
        QVERIFY(SqlSettingsTable(manager).setValue(QStringLiteral("name"), QStringLiteral("value")));
    }
    // Updates is added from outside, so the file now holds Settings and Updates.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("CREATE TABLE Updates (Id TEXT);")), QString());
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    // Only Updates matches this second list. One matching table is enough for the file to count as
    // the program's.
    manager->setOwnTables({QStringLiteral("Updates"), QStringLiteral("Other")});
    QCOMPARE(SqlSettingsTable(manager).value(QStringLiteral("name")), QStringLiteral("value"));
    // No copy was made by either run.
    QVERIFY(damagedCopies().isEmpty());
}

// Damages one leaf page. The first run only detects it; the next run repairs it, carrying every
// row except those on the bad page.
void TestMultiThreadedSqlDatabaseManager::testDamagedPageLosesOnlyItsRows()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    constexpr int rowCount = 200;
    {
        const auto writer = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QStringLiteral("writer"));
        const SqlSettingsTable table(writer);
        for (int i = 0; i < rowCount; ++i) {
            // The names are zero-padded to three digits, name000 to name199. Values of over 150
            // characters spread the rows across many leaf pages.
            QVERIFY(table.setValue(QStringLiteral("name%1").arg(i, 3, 10, QLatin1Char('0')),
                QStringLiteral("value%1-").arg(i) + QString(150, QLatin1Char('v'))));
        }
    }
    // Records the rows as read from the file alone, to compare with after the repair.
    const QStringList before = TestSqlStores::settingsInFileAlone(path);
    QCOMPARE(before.size(), rowCount);
    // A leaf page of the table, overwritten as a bad sector or a stray write would.
    const int lost = TestSqlStores::overwriteLeafPage(path, QStringLiteral("Settings"));
    QVERIFY(lost > 0);
    // Kept for comparison with the copy the repair moves aside.
    const QByteArray damaged = TestFiles::read(path);
    // SQLite itself opens the file and reads its schema as if nothing were wrong.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Settings'")),
        QStringLiteral("1"));

    // The run that meets the damage reads every page beside its start and tells what it found;
    // the store it uses meanwhile is repaired before the next run opens it.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("db\\.sqlite is repaired at the next start: SQLite's quick check found")));
    {
        // The first run opens normally. The test then waits up to 30 s for the .check-failed
        // marker written once the check has found the damage.
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        QVERIFY(manager->open());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path + QStringLiteral(".check-failed")), 30000);
        // Closing this run must leave the file in place. The check below expects no copy yet.
        manager->closeAll();
    }
    QVERIFY(damagedCopies().isEmpty());
    // Expects the number of rows still readable. For example, if 12 were lost, the message must
    // say 188 rows.
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("db\\.sqlite was replaced by a new one: SQLite's quick check found damage "
                                          "\\(.*\\)\\. Its files were kept as they were in .*; %1 rows that could "
                                          "still be read were carried into the new one")
                               .arg(rowCount - lost)));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    // This second run finds the marker and performs the repair.
    QVERIFY(manager->open());
    manager->closeAll();
    // The marker is removed once the repair is done.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".check-failed")));
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    // The kept copy is the damaged file exactly as it was.
    QCOMPARE(TestFiles::read(m_dir->filePath(copies.first() + QStringLiteral("/db.sqlite"))), damaged);
    // Every row of the other pages, before and after the bad one, is carried over as it was.
    const QStringList after = TestSqlStores::settingsInFileAlone(path);
    // Both the exact count and membership in the earlier list are checked, so no row was invented
    // or altered.
    QCOMPARE(after.size(), rowCount - lost);
    for (const QString& row : after) {
        QVERIFY2(before.contains(row), qPrintable(row));
    }
    // The new store passes SQLite's own quick check.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
}

// A full file system: the store must be read and written nothing, with one warning giving the
// reason.
void TestMultiThreadedSqlDatabaseManager::testFullDiskIsReadNotWritten()
{
    const QString folder = m_dir->filePath(QStringLiteral("small"));
    // A small file system mounted at the folder; only its size argument is given here.
    TestSmallFileSystem disk(folder, 512);
    if (!disk.isMounted()) {
        QSKIP("Only the superuser can mount a small file system");
    }
    const QString path = folder + QStringLiteral("/db.sqlite");
    // The store is written before the disk is filled, so reading it has data to find.
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("stored")));
    const QByteArray stored = TestFiles::read(path);
    // Fills the remaining space, so any later write to the file system fails.
    QVERIFY(disk.fill(QStringLiteral("filler")));
    // Records every entry, so that any file created later, such as a log index, is caught.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("db\\.sqlite cannot be written \\(.+\\): it was opened read-only")));
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        const SqlSettingsTable table(manager);
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("stored"));
        QVERIFY(!table.setValue(QStringLiteral("kept"), QStringLiteral("changed")));
        QString onThread;
        // A second thread is also able to read.
        QVERIFY(runOnThread([&]() { onThread = table.value(QStringLiteral("kept")); }));
        QCOMPARE(onThread, QStringLiteral("stored"));
        // Closed inside the scope, before the folder is checked.
        manager->closeAll();
    }
    // Nothing made beside the file, not even the log's index, and the file as it was.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(TestFiles::read(path), stored);
}

// A folder where the log would go makes the store read-only for the run, and leaves the folder
// untouched.
void TestMultiThreadedSqlDatabaseManager::testFolderInTheLogsPlaceIsReadNotWritten()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("stored")));
    const QByteArray stored = TestFiles::read(path);
    // Creates db.sqlite-wal as a folder with a child folder inside it.
    QVERIFY(QDir().mkpath(path + QStringLiteral("-wal/inside")));

    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(QStringLiteral("db\\.sqlite cannot be written \\(.+\\): it was opened read-only")));
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        const SqlSettingsTable table(manager);
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("stored"));
        // Writing must fail because no log can be created.
        QVERIFY(!table.setValue(QStringLiteral("new"), QStringLiteral("value")));
        manager->closeAll();
    }
    QVERIFY(QFileInfo(path + QStringLiteral("-wal/inside")).isDir());
    // No shared-memory file is created either.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
    QCOMPARE(TestFiles::read(path), stored);
    QVERIFY(damagedCopies().isEmpty());
}

// closeAll must not cut off a query that another thread is still reading. That thread's later
// write must fail.
void TestMultiThreadedSqlDatabaseManager::testCloseAllLeavesOtherThreadsQueryAlone()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // fillStore gives 41 rows, and "main" below makes 42.
    QVERIFY(fillStore(path));
    const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    const SqlSettingsTable table(manager);
    QVERIFY(table.setValue(QStringLiteral("main"), QStringLiteral("value")));
    // A thread in the middle of reading its rows when the program's end comes.
    std::promise<void> begun;
    std::promise<void> goOn;
    int rows = 0;
    // Starts as true, so only an actual failed write by the thread makes the check pass.
    bool laterWrite = true;
    std::thread thread([&]() {
        // Reads the first row, signals, then waits, so that closeAll runs while the query is still
        // open.
        SqlTableQueryResult result = table.select(QStringLiteral("Name"));
        if (result.ok && result.query.next()) {
            ++rows;
        }
        begun.set_value();
        goOn.get_future().wait();
        // Reads the remaining rows after closeAll has run.
        while (result.query.next()) {
            ++rows;
        }
        // The query is finished before the late write is attempted.
        result.query.finish();
        laterWrite = table.setValue(QStringLiteral("late"), QStringLiteral("value"));
    });
    // closeAll is called only once the thread is known to be in the middle of its query.
    QCOMPARE(begun.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    manager->closeAll();
    goOn.set_value();
    thread.join();
    // Its query read to the end on its own connection; only after that was it closed.
    QCOMPARE(rows, 42);
    QVERIFY(!laterWrite);
    // No log is left even though a reader was active during closeAll.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// Forty short runs of this program alternate with another process that keeps committing. None may
// lose the other's rows or judge the store damaged.
void TestMultiThreadedSqlDatabaseManager::testWriterBesideTheChecksLosesNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    const auto writer = TestSqlStores::startSecondProgram(path, QStringLiteral("write"));
    // Waits for the other process to announce "writing" before the runs start. Its error output is
    // shown if the line never comes.
    QVERIFY2(!writer->waitForLine(QStringLiteral("writing")).isEmpty(), qPrintable(writer->errorOutput()));
    // Runs of the program, one after the other, while the other program commits and checkpoints.
    for (int run = 0; run < 40; ++run) {
        // Each run gets its own manager, declares Settings, writes once, and closes.
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        manager->setOwnTables({QStringLiteral("Settings")});
        QVERIFY(SqlSettingsTable(manager).setValue(QStringLiteral("run"), QString::number(run)));
        manager->closeAll();
    }
    // After termination the other process reports how many rows it committed.
    writer->terminate();
    const QString committed = writer->waitForLine(QStringLiteral("committed "));
    QVERIFY2(!committed.isEmpty(), qPrintable(writer->errorOutput()));
    // Skips the 10 characters of "committed ". For example, "committed 57" gives 57.
    const int count = committed.mid(int(qstrlen("committed "))).toInt();
    QVERIFY(count > 0);
    // Every row it committed is in the store, which was never judged damaged nor replaced.
    QCOMPARE(committedRows(path), count);
    // The last of runs 0 to 39 wrote "39".
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT Value FROM Settings WHERE Name = 'run'")),
        QStringLiteral("39"));
    QVERIFY(damagedCopies().isEmpty());
}

// A store held by another process: every access fails, one warning names the lock, and nothing is
// moved or created.
void TestMultiThreadedSqlDatabaseManager::testLockedStoreIsToldOnceAndLeftInPlace()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("value")));
    const QByteArray stored = TestFiles::read(path);
    // Starts the other process and waits until it reports holding the lock.
    const auto holder = TestSqlStores::startSecondProgram(path, QStringLiteral("hold"));
    QVERIFY2(!holder->waitForLine(QStringLiteral("locked")).isEmpty(), qPrintable(holder->errorOutput()));
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        manager->setOwnTables({QStringLiteral("Settings")});
        // Installed before the table and the first open, so the first warning is captured.
        WarningLog log;
        const SqlSettingsTable table(manager);
        QVERIFY(!manager->open());
        // An empty string is expected when the store cannot be read.
        QCOMPARE(table.value(QStringLiteral("kept")), QString());
        QVERIFY(!table.setValue(QStringLiteral("kept"), QStringLiteral("changed")));
        bool savedElsewhere = true;
        QVERIFY(runOnThread([&]() { savedElsewhere = table.setValue(QStringLiteral("other"), QStringLiteral("x")); }));
        QVERIFY(!savedElsewhere);
        // Said once, with the reason, for the whole run.
        const QStringList lines = log.lines().filter(QStringLiteral("db.sqlite"));
        // Exactly one line names db.sqlite across the open, read and writes on two threads.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("locked")), qPrintable(lines.first()));
    }
    holder->terminate();
    QCOMPARE(TestFiles::read(path), stored);
    QVERIFY(damagedCopies().isEmpty());
    // Hidden entries are included, so no log, index, marker or copy may exist beside the file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("db.sqlite")});
}

// A log written by this program's own file, containing a table rename, must be played normally
// with no warning.
void TestMultiThreadedSqlDatabaseManager::testOwnLogThatRenamesATableIsPlayed()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("value")));
    // An empty output means the CREATE ran without printing anything.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("CREATE TABLE Updates (Id TEXT);")), QString());
    // A later version renamed a table, and ended before its log was written back.
    const auto later = TestSqlStores::startSecondProgram(path, QStringLiteral("drop"));
    // The other process reports "dropped", then must exit with status 0.
    QVERIFY2(!later->waitForLine(QStringLiteral("dropped")).isEmpty(), qPrintable(later->errorOutput()));
    QCOMPARE(later->waitForExit(), 0);
    // A non-empty log shows that the other process's changes were not yet written back into the
    // file.
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);

    WarningLog log;
    {
        // Declares both tables the file held before the other process ran.
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        manager->setOwnTables({QStringLiteral("Settings"), QStringLiteral("Updates")});
        const SqlSettingsTable table(manager);
        // The "w-log" row can only come from the log.
        QCOMPARE(table.value(QStringLiteral("w-log")), QStringLiteral("in the log"));
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("value"));
        manager->closeAll();
    }
    // Any warning fails the test, and its text is printed.
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
    QVERIFY(damagedCopies().isEmpty());
    // A table named UpdatesOld exists in the file after closing, so the log's schema change was
    // written back.
    QCOMPARE(
        TestSqlStores::sqlite(path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'UpdatesOld'")),
        QStringLiteral("1"));
}

// A foreign log without room on disk to repair: the file is read without the log, writes are
// refused, and both files stay unchanged.
void TestMultiThreadedSqlDatabaseManager::testForeignLogWithoutRoomToRepairIsNotRead()
{
    const QString folder = m_dir->filePath(QStringLiteral("small"));
    // A small file system mounted at the folder.
    TestSmallFileSystem disk(folder, 1024);
    if (!disk.isMounted()) {
        QSKIP("Only the superuser can mount a small file system");
    }
    const QString path = folder + QStringLiteral("/db.sqlite");
    // Creates 300 rows, named v0 to v299 as i runs from 0 to 299, each holding the 500-character
    // hex text of 250 zero bytes.
    QCOMPARE(
        TestSqlStores::sqlite(path,
            QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE Settings (Name TEXT, Value TEXT, PRIMARY KEY "
                           "(Name)); WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                           "INSERT INTO Settings SELECT 'v' || i, hex(zeroblob(250)) FROM n;")),
        QStringLiteral("wal"));
    // Uses the helper's default page size, since its second argument is omitted.
    const QByteArray log = TestSqlStores::logOfAnotherDatabase(m_dir->filePath(QStringLiteral("elsewhere")));
    QVERIFY(TestFiles::write(path + QStringLiteral("-wal"), log));
    const QByteArray file = TestFiles::read(path);
    // Room for the store, none for a copy of it.
    QVERIFY(disk.fill(QStringLiteral("filler")));

    WarningLog warnings;
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        manager->setOwnTables({QStringLiteral("Settings")});
        const SqlSettingsTable table(manager);
        // The file's own values, read without the other database's log; nothing is written.
        SqlTableQueryResult count = table.select(QStringLiteral("COUNT(*) AS n"));
        QVERIFY(count.ok && count.query.next());
        // All 300 rows come from the file. The foreign log was not applied.
        QCOMPARE(table.columnValue(count, QStringLiteral("n")).toInt(), 300);
        QVERIFY(!table.setValue(QStringLiteral("new"), QStringLiteral("value")));
        manager->closeAll();
    }
    // The warning must say that the store is only read in this run.
    QVERIFY2(warnings.lines().join(QLatin1Char('\n')).contains(QStringLiteral("only read in this run")),
        qPrintable(warnings.lines().join(QLatin1Char('\n'))));
    QCOMPARE(TestFiles::read(path), file);
    // The foreign log is left in place as it was.
    QCOMPARE(TestFiles::read(path + QStringLiteral("-wal")), log);
}

// A leftover .replacement folder beside a damaged file must be removed, with the file repaired
// from itself.
void TestMultiThreadedSqlDatabaseManager::testReplacementOfAnEarlierVersionIsRemoved()
{
    // An earlier version's repair, cut short: its new store lies beside a damaged file. The file
    // is repaired from itself, as any damaged one, and the leftover goes.
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    const QString ready = path + QStringLiteral(".replacement/db.sqlite");
    // Writing through this path creates the .replacement folder and the store inside it.
    QVERIFY(storeValue(ready, QStringLiteral("from the log"), QStringLiteral("carried")));
    QVERIFY(QFile::copy(ready, path));
    // Starts from a valid store, then overwrites its header so that it counts as damaged.
    QByteArray old = TestFiles::read(path);
    old.replace(0, 32, QByteArray(32, '\xa5'));
    QVERIFY(TestFiles::write(path, old));
    {
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        const SqlSettingsTable table(manager);
        QVERIFY(table.setValue(QStringLiteral("after"), QStringLiteral("stored")));
        QCOMPARE(table.value(QStringLiteral("after")), QStringLiteral("stored"));
        // Closed inside the scope, before the folder is checked.
        manager->closeAll();
    }
    // The leftover folder is gone and one damaged copy exists.
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".replacement")));
    QCOMPARE(damagedCopies().size(), 1);
}

// A FIFO at the file's path must be refused without opening it, with a warning that it is no plain
// file.
void TestMultiThreadedSqlDatabaseManager::testFifoInTheFilesPlaceIsNotOpened()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(TestFiles::makeFifo(path));
    // On a thread of its own, so that a hang shows as a failure instead of stopping the test.
    bool opened = true;
    bool saved = true;
    // Set to a non-empty value, so the check for an empty result proves that value() ran.
    QString value = QStringLiteral("unread");
    WarningLog log;
    // Not const, because the lambda below captures it by reference from another thread.
    auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
    // Allocated with new, so the failure path can return without destroying the object.
    auto* thread = new FunctionThread([&]() {
        opened = manager->open();
        const SqlSettingsTable table(manager);
        value = table.value(QStringLiteral("name"));
        saved = table.setValue(QStringLiteral("name"), QStringLiteral("value"));
    });
    thread->start();
    if (!thread->wait(30000)) {
        // Left to the end of the process: a thread stuck in open() cannot be ended.
        QFAIL("Opening the store hung on the FIFO");
    }
    // Deleted only after wait succeeded, that is once the thread has ended.
    delete thread;
    QVERIFY(!opened);
    QVERIFY(!saved);
    QCOMPARE(value, QString());
    QVERIFY2(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("no plain file")),
        qPrintable(log.lines().join(QLatin1Char('\n'))));
    // The FIFO is still there, not replaced by a plain file.
    QVERIFY(TestFiles::isSpecialFile(path));
    QVERIFY(damagedCopies().isEmpty());
}

// Five damaged runs may leave only three copies: the newest, owner-only, with their holes kept
// sparse.
void TestMultiThreadedSqlDatabaseManager::testKeptCopiesAreFewPrivateAndSparse()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    // 1 << 28 bytes is 256 MiB.
    constexpr qint64 kHole = qint64(1) << 28;
    for (int run = 0; run < 5; ++run) {
        QVERIFY(storeValue(path, QStringLiteral("run"), QStringLiteral("<run %1>").arg(run)));
        // The header overwritten, and the file grown by a hole of 256 MiB that takes no disk.
        QFile file(path);
        // Opened without truncation, so the 32-byte write lands at offset 0 over the header.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(QByteArray(32, '\xa5')), qint64(32));
        // Growing by resize creates a hole that takes no disk space.
        QVERIFY(file.resize(kHole));
        file.close();
        // Registered anew in each run, since each repair logs its own warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was replaced by a new one")));
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        QVERIFY(manager->open());
        manager->closeAll();
    }
    const QStringList copies = damagedCopies();
    // Three of the five copies are kept.
    QCOMPARE(copies.size(), 3);
    QStringList runs;
    for (const QString& copy : copies) {
        const QString folder = m_dir->filePath(copy);
        // Both the folder and the file inside it must be owner-only.
        QVERIFY(TestFiles::isOwnerOnly(folder));
        const QString kept = folder + QStringLiteral("/db.sqlite");
        QVERIFY(TestFiles::isOwnerOnly(kept));
        // The kept copy has the same length as the damaged file.
        QCOMPARE(QFileInfo(kept).size(), kHole);
        // The hole is kept as a hole.
        const qint64 allocated = TestFiles::allocatedBytes(kept);
        // Fewer than 16 MiB allocated shows that the 256 MiB hole was not filled in. A negative
        // result also fails.
        QVERIFY2(allocated >= 0 && allocated < 16 * 1024 * 1024, qPrintable(QString::number(allocated)));
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        // Only the first MiB is read, where the row's text lies, well before the hole.
        const QByteArray start = keptFile.read(1 << 20);
        const int at = start.indexOf("<run ");
        QVERIFY(at >= 0);
        // Takes seven characters, such as "<run 3>", which fits the single-digit runs 0 to 4.
        runs << QString::fromLatin1(start.mid(at, 7));
    }
    // The newest three: those of the last runs.
    runs.sort();
    // After sorting, only runs 2, 3 and 4 remain, so the two oldest copies were removed.
    QCOMPARE(runs, (QStringList {QStringLiteral("<run 2>"), QStringLiteral("<run 3>"), QStringLiteral("<run 4>")}));
}

// While another connection holds the write lock, reads go on, writes fail, and a single warning
// names the lock.
void TestMultiThreadedSqlDatabaseManager::testWriteLockOfAnotherConnectionIsWaitedForOnce()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("value")));
    {
        // Another connection keeps the write lock: reading goes on, writing is refused.
        QSqlDatabase holder = otherConnection(path);
        QVERIFY(holder.isOpen());
        QSqlQuery lock(holder);
        // BEGIN IMMEDIATE takes the write lock at once and holds it until ROLLBACK.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

        WarningLog log;
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        const SqlSettingsTable table(manager);
        for (int write = 0; write < 3; ++write) {
            // Three refused writes, to check that the warning is not repeated for each.
            QVERIFY(!table.setValue(QStringLiteral("refused%1").arg(write), QStringLiteral("value")));
        }
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("value"));
        // Only one "locked" line for the three refusals.
        QCOMPARE(log.lines().filter(QStringLiteral("locked")).size(), 1);
        QVERIFY2(log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("write lock")),
            qPrintable(log.lines().join(QLatin1Char('\n'))));

        // Free again, writes go through at once.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        // After ROLLBACK the same manager writes again.
        QVERIFY(table.setValue(QStringLiteral("after"), QStringLiteral("value")));
        manager->closeAll();
    }
    // Runs once every copy of "holder" is gone with the scope.
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}

// The end-request callback must stop a wait for another connection's write lock. No write-lock
// warning is logged for that stop.
void TestMultiThreadedSqlDatabaseManager::testEndRequestEndsTheWaitForAWriteLock()
{
    const QString path = m_dir->filePath(QStringLiteral("db.sqlite"));
    QVERIFY(storeValue(path, QStringLiteral("kept"), QStringLiteral("value")));
    {
        QSqlDatabase holder = otherConnection(path);
        QVERIFY(holder.isOpen());
        QSqlQuery lock(holder);
        // The other connection keeps the write lock for the whole waiting write.
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

        WarningLog log;
        // Atomic, so the callback can read it safely from whichever thread polls it.
        std::atomic<bool> ended {false};
        const auto manager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(path, QString());
        // The manager consults this callback. It returns true only once the test sets ended.
        manager->setEndRequested([&ended]() { return ended.load(); });
        const SqlSettingsTable table(manager);
        // Reading works before the end is requested.
        QCOMPARE(table.value(QStringLiteral("kept")), QStringLiteral("value"));
        // The program is to end while a write waits for the other connection's lock: the wait
        // ends there, not once the busy time is over.
        ended = true;
        // Fails without waiting for the busy time to expire.
        QVERIFY(!table.setValue(QStringLiteral("refused"), QStringLiteral("value")));
        // Stopping for the end request is not reported as a write-lock warning.
        QVERIFY2(log.lines().filter(QStringLiteral("write lock")).isEmpty(),
            qPrintable(log.lines().join(QLatin1Char('\n'))));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        manager->closeAll();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // The refused write changed nothing. "kept" still holds its value in the file.
    QCOMPARE(TestSqlStores::sqlite(path, QStringLiteral("SELECT Value FROM Settings WHERE Name = 'kept'")),
        QStringLiteral("value"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMultiThreadedSqlDatabaseManager)
#include "TestMultiThreadedSqlDatabaseManager.moc"
