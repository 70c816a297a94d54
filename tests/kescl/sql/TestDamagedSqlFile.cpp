// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/sql/DamagedSqlFile.h"
#include "support/TestFiles.h"
#include "support/TestReadOnlyMount.h"

namespace
{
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
    void testPruningKeepsTheNewestCopiesOfOneSecond();
    void testKeptFolderWithoutTheFileIsNoSourceToRepairFrom();
    void testUnwritableFolderKeepsNothing();
    void testReplacementDropsTheOldJournals();
    void testLeftoversOfAnUnfinishedRepairGo();

private:
    QString path() const;
    QString data() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDamagedSqlFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(data()));
}

void TestDamagedSqlFile::cleanup()
{
    m_dir.reset();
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
    QVERIFY2(file.keepAside(kWhen), qPrintable(file.errorString()));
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
    QCOMPARE(QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList {QFileInfo(kept).fileName()});
}

void TestDamagedSqlFile::testEarlierCopyOfTheSameSecondIsKept()
{
    QVERIFY(TestFiles::write(path(), "first"));
    DamagedSqlFile first(path());
    QVERIFY(first.keepAside(kWhen));
    QVERIFY(TestFiles::write(path(), "second"));
    DamagedSqlFile second(path());
    QVERIFY(second.keepAside(kWhen));

    QCOMPARE(second.keptPath(), first.keptPath() + QStringLiteral("-2"));
    QCOMPARE(TestFiles::read(first.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("first"));
    QCOMPARE(TestFiles::read(second.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("second"));
}

void TestDamagedSqlFile::testPruningKeepsTheNewestCopiesOfOneSecond()
{
    // Repairs that follow each other within one second, each pruning the old copies after it.
    QStringList kept;
    for (int repair = 1; repair <= 5; ++repair) {
        const QByteArray content = "damaged " + QByteArray::number(repair);
        QVERIFY(TestFiles::write(path(), content));
        DamagedSqlFile file(path());
        QVERIFY2(file.keepAside(kWhen), qPrintable(file.errorString()));
        DamagedSqlFile::removeOldCopies(path());
        // The copy just kept is never the one that goes.
        QCOMPARE(TestFiles::read(file.keptPath() + QStringLiteral("/db.sqlite")), content);
        kept << file.keptPath();
    }
    const QStringList left = QDir(data()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    QVERIFY(file.keepAside(kWhen));
    QVERIFY(QFile::remove(file.keptPath() + QStringLiteral("/db.sqlite")));
    const QString view = m_dir->filePath(QStringLiteral("view"));
    QVERIFY(!file.copyKept(view));
    QVERIFY2(file.errorString().contains(QStringLiteral("db.sqlite")), qPrintable(file.errorString()));
    QVERIFY(!QFileInfo::exists(view + QStringLiteral("/db.sqlite")));
}

void TestDamagedSqlFile::testUnwritableFolderKeepsNothing()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    TestReadOnlyMount medium(data());
    if (!medium.isValid()) {
        QSKIP(qPrintable(medium.errorString()));
    }
    DamagedSqlFile file(path());
    QVERIFY(!file.keepAside(kWhen));
    QVERIFY(file.keptPath().isEmpty());
    QVERIFY(file.errorString().contains(QStringLiteral("db.sqlite")));
    QCOMPARE(TestFiles::read(path()), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(path() + QStringLiteral("-wal")), QByteArray("log"));
    QCOMPARE(QDir(data()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TestDamagedSqlFile::testReplacementDropsTheOldJournals()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-shm"), "index"));
    // Made alone in a folder of its own, under the store's name.
    const QString made = m_dir->filePath(QStringLiteral("new/db.sqlite"));
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("new"))));
    QVERIFY(TestFiles::write(made, "new store"));

    DamagedSqlFile file(path());
    QVERIFY(file.keepAside(kWhen));
    QVERIFY2(file.replaceWith(made), qPrintable(file.errorString()));
    QCOMPARE(TestFiles::read(path()), QByteArray("new store"));
    // No log of the old store is left to be played into the new one, and the new one is as private.
    QCOMPARE(QDir(data()).entryList(QDir::Files), QStringList {QStringLiteral("db.sqlite")});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("new"))));
    QVERIFY(!QFileInfo::exists(path() + QStringLiteral(".replacement")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path()) & others, QFileDevice::Permissions());
    QCOMPARE(TestFiles::read(file.keptPath() + QStringLiteral("/db.sqlite-wal")), QByteArray("log"));
}

void TestDamagedSqlFile::testLeftoversOfAnUnfinishedRepairGo()
{
    QVERIFY(TestFiles::write(path(), "store"));
    DamagedSqlFile kept(path());
    QVERIFY(kept.keepAside(kWhen));
    const QString unfinished = m_dir->filePath(QStringLiteral("data/db.sqlite.unfinished-a1B2c3"));
    QVERIFY(QDir().mkpath(unfinished));
    QVERIFY(TestFiles::write(unfinished + QStringLiteral("/db.sqlite"), "half"));
    // Another file's leftovers are not this store's.
    const QString other = m_dir->filePath(QStringLiteral("data/other.sqlite.unfinished-a1B2c3"));
    QVERIFY(QDir().mkpath(other));

    DamagedSqlFile::removeLeftovers(path());
    QVERIFY(!QFileInfo::exists(unfinished));
    QVERIFY(QFileInfo::exists(other));
    QCOMPARE(TestFiles::read(kept.keptPath() + QStringLiteral("/db.sqlite")), QByteArray("store"));
    QCOMPARE(TestFiles::read(path()), QByteArray("store"));
}

QTEST_GUILESS_MAIN(TestDamagedSqlFile)
#include "TestDamagedSqlFile.moc"
