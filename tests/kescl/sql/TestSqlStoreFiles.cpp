// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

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

QTEST_GUILESS_MAIN(TestSqlStoreFiles)
#include "TestSqlStoreFiles.moc"
