// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include "kescl/sql/DamagedSqlFile.h"
#include "kescl/sql/SqlStoreLock.h"
#include "support/TestFiles.h"
#include "support/TestReadOnlyMount.h"

namespace
{
// Tests DamagedSqlFile, which, while holding an SqlStoreLock, copies a store and its -wal, -shm
// and -journal files into a folder beside it named after the store, ".damaged-" and a UTC time,
// then can prune old copies, copy one out, put a new store in the original's place, and clear away
// leftover ".unfinished-" folders. Each test builds its files in a fresh temporary directory, made
// by init and deleted by cleanup. kWhen is a fixed UTC time, so the folder names the tests expect
// can be predicted; the pruning tests move it by days or seconds to give each repair its own time.
const QDateTime kWhen = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
} // namespace

class TestDamagedSqlFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testFileAndJournalsAreKeptTogether();
    void testEarlierCopyOfTheSameSecondIsKept();
    void testPruningKeepsTheNewestCopies_data();
    void testPruningKeepsTheNewestCopies();
    void testOddCopyNumberKeepsTheNewestCopies_data();
    void testOddCopyNumberKeepsTheNewestCopies();
    void testKeptFolderWithoutTheFileIsNoSourceToRepairFrom();
    void testUnwritableFolderKeepsNothing();
    void testReplacementKeepsTheFileAndLeavesItsJournalsToSqlite();
    void testLeftoversOfAnUnfinishedRepairGo();

private:
    /** Keeps the store aside under its lock, as a repair does. */
    bool keepAside(DamagedSqlFile& file, const QDateTime& when = kWhen);
    QString path() const;
    QString data() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDamagedSqlFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every store path lies in this data folder, which must exist before any test writes into it.
    QVERIFY(QDir().mkpath(data()));
}

void TestDamagedSqlFile::cleanup()
{
    m_dir.reset();
}

bool TestDamagedSqlFile::keepAside(DamagedSqlFile& file, const QDateTime& when)
{
    SqlStoreLock lock(path());
    // Because of the short-circuit, keepAside is not called when the lock cannot be taken, and the
    // helper then returns false.
    return lock.acquire(0) && file.keepAside(when, lock);
}

QString TestDamagedSqlFile::path() const
{
    return m_dir->filePath(QStringLiteral("data/db.sqlite"));
}

QString TestDamagedSqlFile::data() const
{
    return m_dir->filePath(QStringLiteral("data"));
}

void TestDamagedSqlFile::testFileAndJournalsAreKeptTogether()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-shm"), "index"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-journal"), "journal"));

    DamagedSqlFile file(path());
    QVERIFY2(keepAside(file), qPrintable(file.errorString()));
    // One folder with the time in its name holds the store as it was, a store that opens as such.
    const QString kept = m_dir->filePath(QStringLiteral("data/db.sqlite.damaged-20260304T050607Z"));
    QCOMPARE(file.keptPath(), kept);
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite")), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite-wal")), QByteArray("log"));
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite-shm")), QByteArray("index"));
    QCOMPARE(TestFiles::read(kept + QStringLiteral("/db.sqlite-journal")), QByteArray("journal"));
    // The originals stay as they were until a new store takes their place.
    QCOMPARE(TestFiles::read(path()), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(path() + QStringLiteral("-wal")), QByteArray("log"));
    // The copy is the only folder created beside the store.
    QCOMPARE(QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {QFileInfo(kept).fileName()});
}

void TestDamagedSqlFile::testEarlierCopyOfTheSameSecondIsKept()
{
    QVERIFY(TestFiles::write(path(), "first"));
    DamagedSqlFile first(path());
    QVERIFY(keepAside(first));
    QVERIFY(TestFiles::write(path(), "second"));
    DamagedSqlFile second(path());
    QVERIFY(keepAside(second));

    // kWhen twice gives the same folder name, so the second copy gets "-2" instead of overwriting
    // the first.
    QCOMPARE(second.keptPath(), first.keptPath() + QStringLiteral("-2"));
    QCOMPARE(TestFiles::read(first.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("first"));
    QCOMPARE(TestFiles::read(second.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("second"));
}

void TestDamagedSqlFile::testPruningKeepsTheNewestCopies_data()
{
    QTest::addColumn<int>("daysBetween");

    QTest::addRow("repairs within one second") << 0;
    // Each repair here has an earlier time than the one before, so the names sort oldest-first in
    // the opposite order to the repairs. The three copies kept must still be those of the latest
    // repairs.
    QTest::addRow("a clock that goes back a year at each repair") << -365;
}

void TestDamagedSqlFile::testPruningKeepsTheNewestCopies()
{
    QFETCH(int, daysBetween);

    // Repairs that follow each other, each pruning the old copies after it.
    QStringList kept;
    for (int repair = 1; repair <= 5; ++repair) {
        const QByteArray content = "damaged " + QByteArray::number(repair);
        QVERIFY(TestFiles::write(path(), content));
        DamagedSqlFile file(path());
        QVERIFY2(keepAside(file, kWhen.addDays(qint64(repair) * daysBetween)), qPrintable(file.errorString()));
        // Prunes after each repair, passing the copy just made so that it is never the one
        // removed.
        DamagedSqlFile::removeOldCopies(path(), file.keptPath());
        // The copy just kept is never the one that goes.
        QCOMPARE(TestFiles::read(file.keptPath() + QStringLiteral("/db.sqlite")), content);
        kept << file.keptPath();
    }
    const QStringList left = QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Five repairs leave three copies, those of repairs 3 to 5, checked in the loop below.
    QCOMPARE(left.size(), 3);
    for (int repair = 3; repair <= 5; ++repair) {
        QCOMPARE(
            TestFiles::read(kept[repair - 1] + QStringLiteral("/db.sqlite")), "damaged " + QByteArray::number(repair));
    }
}

void TestDamagedSqlFile::testKeptFolderWithoutTheFileIsNoSourceToRepairFrom()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    DamagedSqlFile file(path());
    QVERIFY(keepAside(file));
    // Only the store file is removed; the folder itself stays.
    QVERIFY(QFile::remove(file.keptPath() + QStringLiteral("/db.sqlite")));
    const QString view = m_dir->filePath(QStringLiteral("view"));
    // With the kept store missing, copyKept must fail, name the missing file in its error, and
    // leave no store in the target folder.
    QVERIFY(!file.copyKept(view));
    QVERIFY2(file.errorString().contains(QStringLiteral("db.sqlite")), qPrintable(file.errorString()));
    QVERIFY(!QFileInfo::exists(view + QStringLiteral("/db.sqlite")));
}

void TestDamagedSqlFile::testUnwritableFolderKeepsNothing()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    // Locked while it could still be written, as a repair finds it.
    SqlStoreLock lock(path());
    QVERIFY(lock.acquire(0));
    // The data folder is made read-only only after the lock is taken. Where no read-only mount can
    // be made, the test is skipped.
    TestReadOnlyMount medium(data());
    if (!medium.isValid()) {
        QSKIP(qPrintable(medium.errorString()));
    }
    DamagedSqlFile file(path());
    QVERIFY(!file.keepAside(kWhen, lock));
    QVERIFY(file.keptPath().isEmpty());
    QVERIFY(file.errorString().contains(QStringLiteral("db.sqlite")));
    QCOMPARE(TestFiles::read(path()), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(path() + QStringLiteral("-wal")), QByteArray("log"));
    // The folder still holds only the store and its -wal file: a failed keepAside leaves no
    // partial copy behind.
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TestDamagedSqlFile::testReplacementKeepsTheFileAndLeavesItsJournalsToSqlite()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    // Owner-only permissions, so the check on group and other bits below means something.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-shm"), "index"));
    // A program that has the file open, as another may have it during a repair.
    QFile opened(path());
    // This handle stays open across the replacement. Reading through it afterwards shows whether
    // the same file got the new content or another file took its name.
    QVERIFY(opened.open(QIODevice::ReadOnly));
    // Made alone in a folder of its own, under the store's name.
    const QString made = m_dir->filePath(QStringLiteral("new/db.sqlite"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("new"))));
    {
        QSqlDatabase store = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("made"));
        store.setDatabaseName(made);
        QVERIFY(store.open());
        QSqlQuery query(store);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE Settings (Name TEXT, Value TEXT)")));
        QVERIFY(query.exec(QStringLiteral("INSERT INTO Settings VALUES ('carried', 'yes')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("made"));

    DamagedSqlFile file(path());
    SqlStoreLock lock(path());
    QVERIFY(lock.acquire(0));
    QVERIFY(file.keepAside(kWhen, lock));
    // replaceWith needs the lock that keepAside was given, and the lock is released only after the
    // replacement is done.
    QVERIFY2(file.replaceWith(made, lock), qPrintable(file.errorString()));
    lock.release();
    // The same file, with the new content. The log of a file that was no database is one SQLite
    // drops itself; no journal is left to be played into the new content.
    QVERIFY(opened.seek(0));
    // The old handle reads what the path now holds, so the file was rewritten in place, not
    // swapped for another.
    QCOMPARE(opened.readAll(), TestFiles::read(path()));
    opened.close();
    QVERIFY(!QFileInfo::exists(path() + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(path() + QStringLiteral("-journal")));
    {
        QSqlDatabase store = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restored"));
        store.setDatabaseName(path());
        QVERIFY(store.open());
        QSqlQuery query(store);
        QVERIFY(query.exec(QStringLiteral("SELECT Value FROM Settings WHERE Name = 'carried'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("yes"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restored"));
    // Nothing is left beside the store for a later start to finish.
    QCOMPARE(QDir(data()).entryList({QStringLiteral("db.sqlite.*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {QFileInfo(file.keptPath()).fileName()});
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The replaced store must have no group or other permission bits.
    QCOMPARE(QFile::permissions(path()) & others, QFileDevice::Permissions());
    // The old -wal is gone from beside the store but survives in the kept copy.
    QCOMPARE(TestFiles::read(file.keptPath() + QStringLiteral("/db.sqlite-wal")), QByteArray("log"));
}

void TestDamagedSqlFile::testLeftoversOfAnUnfinishedRepairGo()
{
    QVERIFY(TestFiles::write(path(), "store"));
    DamagedSqlFile kept(path());
    QVERIFY(keepAside(kept));
    // The random-looking suffix only has to follow ".unfinished-" after the store's own name to
    // count as this store's leftover.
    const QString unfinished = m_dir->filePath(QStringLiteral("data/db.sqlite.unfinished-a1B2c3"));
    QVERIFY(QDir().mkpath(unfinished));
    QVERIFY(TestFiles::write(unfinished + QStringLiteral("/db.sqlite"), "half"));
    // Another file's leftovers are not this store's.
    const QString other = m_dir->filePath(QStringLiteral("data/other.sqlite.unfinished-a1B2c3"));
    QVERIFY(QDir().mkpath(other));

    // The folder under another store's name must remain, and the kept copy and the store itself
    // must be left untouched.
    DamagedSqlFile::removeLeftovers(path());
    QVERIFY(!QFileInfo::exists(unfinished));
    QVERIFY(QFileInfo::exists(other));
    QCOMPARE(TestFiles::read(kept.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("store"));
    QCOMPARE(TestFiles::read(path()), QByteArray("store"));
}

void TestDamagedSqlFile::testOddCopyNumberKeepsTheNewestCopies_data()
{
    QTest::addColumn<QByteArray>("number");
    // The largest signed 64-bit value. A copy number this high must not stop the next repairs'
    // copies from being counted as newer.
    QTest::addRow("the highest number") << QByteArray("9223372036854775807\n");
    QTest::addRow("a very high number") << QByteArray("9000000000000000000\n");
}

void TestDamagedSqlFile::testOddCopyNumberKeepsTheNewestCopies()
{
    QFETCH(QByteArray, number);
    // A copy whose number another program or a bad disk made odd.
    QVERIFY(TestFiles::write(path(), "odd"));
    DamagedSqlFile odd(path());
    QVERIFY(keepAside(odd));
    // copy-number in the kept folder is overwritten by hand, so this copy carries an unusually
    // high number.
    QVERIFY(TestFiles::write(odd.keptPath() + QStringLiteral("/copy-number"), number));

    QStringList kept;
    for (int repair = 1; repair <= 4; ++repair) {
        const QByteArray content = "damaged " + QByteArray::number(repair);
        QVERIFY(TestFiles::write(path(), content));
        DamagedSqlFile file(path());
        // Each repair is one second after the one before, so every copy gets its own folder.
        QVERIFY2(keepAside(file, kWhen.addSecs(repair)), qPrintable(file.errorString()));
        DamagedSqlFile::removeOldCopies(path(), file.keptPath());
        kept << file.keptPath();
    }
    // The three latest repairs' copies are the ones kept.
    for (int repair = 2; repair <= 4; ++repair) {
        QCOMPARE(
            TestFiles::read(kept[repair - 1] + QStringLiteral("/db.sqlite")), "damaged " + QByteArray::number(repair));
    }
}

QTEST_GUILESS_MAIN(TestDamagedSqlFile)
#include "TestDamagedSqlFile.moc"
