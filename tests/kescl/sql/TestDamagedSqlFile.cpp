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
    void testFileAndJournalsMoveTogether();
    void testEarlierCopyOfTheSameSecondIsKept();
    void testUnwritableFolderMovesNothing();

private:
    QString path() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDamagedSqlFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("data"))));
}

void TestDamagedSqlFile::cleanup()
{
    m_dir.reset();
}

QString TestDamagedSqlFile::path() const
{
    return m_dir->filePath(QStringLiteral("data/db.sqlite"));
}

void TestDamagedSqlFile::testFileAndJournalsMoveTogether()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-journal"), "journal"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-shm"), "index"));

    DamagedSqlFile file(path());
    QVERIFY2(file.moveAside(kWhen), qPrintable(file.errorString()));
    const QString moved = m_dir->filePath(QStringLiteral("data/db.sqlite.damaged-20260304T050607Z"));
    QCOMPARE(file.movedPath(), moved);
    QCOMPARE(TestFiles::read(moved), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(moved + QStringLiteral("-journal")), QByteArray("journal"));
    QCOMPARE(TestFiles::read(moved + QStringLiteral("-shm")), QByteArray("index"));
    // An empty file, which SQLite takes for a new database, and nothing of the old one's beside it.
    QVERIFY(QFile::exists(path()));
    QCOMPARE(QFileInfo(path()).size(), 0);
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("data"))).entryList(QDir::Files).size(), 4);
}

void TestDamagedSqlFile::testEarlierCopyOfTheSameSecondIsKept()
{
    QVERIFY(TestFiles::write(path(), "first"));
    DamagedSqlFile first(path());
    QVERIFY(first.moveAside(kWhen));
    QVERIFY(TestFiles::write(path(), "second"));
    DamagedSqlFile second(path());
    QVERIFY(second.moveAside(kWhen));

    QCOMPARE(second.movedPath(), first.movedPath() + QStringLiteral("-2"));
    QCOMPARE(TestFiles::read(first.movedPath()), QByteArray("first"));
    QCOMPARE(TestFiles::read(second.movedPath()), QByteArray("second"));
}

void TestDamagedSqlFile::testUnwritableFolderMovesNothing()
{
    QVERIFY(TestFiles::write(path(), "damaged"));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), "log"));
    TestReadOnlyMount medium(m_dir->filePath(QStringLiteral("data")));
    if (!medium.isValid()) {
        QSKIP(qPrintable(medium.errorString()));
    }
    DamagedSqlFile file(path());
    QVERIFY(!file.moveAside(kWhen));
    QVERIFY(file.movedPath().isEmpty());
    QVERIFY(file.errorString().contains(QStringLiteral("db.sqlite")));
    QCOMPARE(TestFiles::read(path()), QByteArray("damaged"));
    QCOMPARE(TestFiles::read(path() + QStringLiteral("-wal")), QByteArray("log"));
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("data"))).entryList(QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(TestDamagedSqlFile)
#include "TestDamagedSqlFile.moc"
