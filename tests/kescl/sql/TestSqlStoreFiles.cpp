// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "kescl/sql/SqlStoreFiles.h"
#include "support/TestChildProcess.h"
#include "support/TestFiles.h"
#include "support/TestSqlStores.h"

class TestSqlStoreFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testHasLog_data();
    void testHasLog();
    void testJournalsInUseAreKept();
    void testUnusedEmptyJournalsGo();
    void testOnlyPlainFilesOpen_data();
    void testOnlyPlainFilesOpen();

private:
    QString path() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSqlStoreFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSqlStoreFiles::cleanup()
{
    m_dir.reset();
}

QString TestSqlStoreFiles::path() const
{
    return m_dir->filePath(QStringLiteral("db.sqlite"));
}

void TestSqlStoreFiles::testHasLog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("log");

    QTest::addRow("a log with content") << "file" << true;
    QTest::addRow("an empty log") << "empty" << false;
    QTest::addRow("a link to a log with content") << "link" << false;
    QTest::addRow("a folder") << "folder" << false;
    QTest::addRow("none") << "none" << false;
}

void TestSqlStoreFiles::testHasLog()
{
    QFETCH(QString, kind);
    QFETCH(bool, log);

    const QString wal = path() + QStringLiteral("-wal");
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(TestFiles::write(elsewhere, "frames"));
    if (kind == QLatin1String("file")) {
        QVERIFY(TestFiles::write(wal, "frames"));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(TestFiles::write(wal, QByteArray()));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, wal));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(wal + QStringLiteral("/inside")));
    }
    QCOMPARE(SqlStoreFiles::hasLog(path()), log);
}

void TestSqlStoreFiles::testJournalsInUseAreKept()
{
    QCOMPARE(TestSqlStores::sqlite(path(), QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (x);")),
        QStringLiteral("wal"));
    const SqlStoreFiles::Missing before = SqlStoreFiles::missingJournals(path());
    QVERIFY(before.log && before.index);
    // Another program opens the store meanwhile and makes the log and its index.
    const auto other = TestSqlStores::startSecondProgram(path(), QStringLiteral("open"));
    QVERIFY2(!other->waitForLine(QStringLiteral("open")).isEmpty(), qPrintable(other->errorOutput()));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-shm")));

    SqlStoreFiles::removeUnusedJournals(path(), before);
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-wal")));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-shm")));
    other->terminate();
    QCOMPARE(other->waitForExit(), 0);
}

void TestSqlStoreFiles::testUnusedEmptyJournalsGo()
{
    QCOMPARE(TestSqlStores::sqlite(path(), QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (x);")),
        QStringLiteral("wal"));
    const SqlStoreFiles::Missing before = SqlStoreFiles::missingJournals(path());
    // What a failed open on a full disk leaves: an empty log and an index nobody holds.
    QVERIFY(TestFiles::write(path() + QStringLiteral("-wal"), QByteArray()));
    QVERIFY(TestFiles::write(path() + QStringLiteral("-shm"), QByteArray(3, '\0')));

    SqlStoreFiles::removeUnusedJournals(path(), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList {QStringLiteral("db.sqlite")});
}

void TestSqlStoreFiles::testOnlyPlainFilesOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");

    QTest::addRow("a plain file") << QStringLiteral("file") << true;
    QTest::addRow("nothing yet") << QStringLiteral("none") << true;
    QTest::addRow("a FIFO without a reader") << QStringLiteral("fifo") << false;
    QTest::addRow("a folder") << QStringLiteral("folder") << false;
    QTest::addRow("a link to a plain file") << QStringLiteral("link") << false;
}

void TestSqlStoreFiles::testOnlyPlainFilesOpen()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);

    const QString mark = path() + QStringLiteral(".mark");
    if (kind == QLatin1String("file")) {
        QVERIFY(TestFiles::write(mark, "x"));
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(TestFiles::makeFifo(mark));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(mark));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(TestFiles::write(path(), "x"));
        QVERIFY(QFile::link(path(), mark));
    }
    // Returns at once either way: a FIFO opened for writing would otherwise wait for a reader.
    QString error;
    const int fd = SqlStoreFiles::openPlainFile(mark, O_WRONLY | O_CREAT, &error);
    QCOMPARE(fd >= 0, opens);
    if (fd >= 0) {
        QCOMPARE(::write(fd, "y", 1), ssize_t(1));
        ::close(fd);
        QVERIFY(QFileInfo(mark).isFile());
    } else {
        QVERIFY2(error.contains(QStringLiteral("no plain file")), qPrintable(error));
        QVERIFY(kind != QLatin1String("link") || TestFiles::read(path()) == "x");
    }
}

QTEST_GUILESS_MAIN(TestSqlStoreFiles)
#include "TestSqlStoreFiles.moc"
