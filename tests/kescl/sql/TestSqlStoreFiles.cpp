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

// Tests the static helpers of SqlStoreFiles on a store file and its "-wal" log and "-shm" index,
// inside a temporary folder that is new for each test.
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
    void testResolvedPathIsWhereSqliteKeepsTheStore_data();
    void testResolvedPathIsWhereSqliteKeepsTheStore();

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
    // The store sits directly in the test folder, so its journals are "db.sqlite-wal" and
    // "db.sqlite-shm" next to it.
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

// hasLog() must be true only for a plain, non-empty "-wal" file; an empty file, a link, a folder
// or no file at all all give false.
void TestSqlStoreFiles::testHasLog()
{
    QFETCH(QString, kind);
    QFETCH(bool, log);

    const QString wal = path() + QStringLiteral("-wal");
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // "elsewhere" gets content in every row, so in the link row the false result comes from the
    // link itself and not from an empty target.
    QVERIFY(TestFiles::write(elsewhere, "frames"));
    if (kind == QLatin1String("file")) {
        QVERIFY(TestFiles::write(wal, "frames"));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(TestFiles::write(wal, QByteArray()));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, wal));
    } else if (kind == QLatin1String("folder")) {
        // Makes "-wal" a folder that is not empty.
        QVERIFY(QDir().mkpath(wal + QStringLiteral("/inside")));
    }
    QCOMPARE(SqlStoreFiles::hasLog(path()), log);
}

void TestSqlStoreFiles::testJournalsInUseAreKept()
{
    QCOMPARE(TestSqlStores::sqlite(path(), QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE t (x);")),
        QStringLiteral("wal"));
    // Missing records which journals were absent before the store was opened, and the test needs
    // both to be absent here; removeUnusedJournals() later considers only those.
    const SqlStoreFiles::Missing before = SqlStoreFiles::missingJournals(path());
    QVERIFY(before.log && before.index);
    // Another program opens the store meanwhile and makes the log and its index.
    const auto other = TestSqlStores::startSecondProgram(path(), QStringLiteral("open"));
    // waitForLine() returns an empty string on failure, and the other program's error output is
    // then shown as the message.
    QVERIFY2(!other->waitForLine(QStringLiteral("open")).isEmpty(), qPrintable(other->errorOutput()));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-shm")));

    // Both journals were missing in before and exist now, but another program holds the store
    // open, so both must be kept.
    SqlStoreFiles::removeUnusedJournals(path(), before);
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-wal")));
    QVERIFY(QFileInfo::exists(path() + QStringLiteral("-shm")));
    other->terminate();
    // The test expects the second program to exit with code 0 after being terminated.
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
    // Only the store is left: the empty log and the unheld index are removed, and db.sqlite itself
    // is kept.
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

// openPlainFile() may open only a plain file, or create one where nothing exists yet; a FIFO, a
// folder or a link must be refused with an error that says "no plain file".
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
        // The link row points mark at the store holding "x", so a refused open can be shown to
        // leave the link's target untouched.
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
        // For "none" this shows that O_CREAT made a plain file at mark.
        QVERIFY(QFileInfo(mark).isFile());
    } else {
        QVERIFY2(error.contains(QStringLiteral("no plain file")), qPrintable(error));
        // After a refused open through the link, the store must still hold exactly "x": nothing
        // was truncated or written through the link.
        QVERIFY(kind != QLatin1String("link") || TestFiles::read(path()) == "x");
    }
}

QTEST_GUILESS_MAIN(TestSqlStoreFiles)
#include "TestSqlStoreFiles.moc"

void TestSqlStoreFiles::testResolvedPathIsWhereSqliteKeepsTheStore_data()
{
    // Links as "name>target": a target beginning with "/" lies in the test's folder, others are
    // relative to the link's folder.
    QTest::addColumn<QString>("path");
    // Paths in links, files and expected are relative to the test folder; path is the store path
    // given to resolvedPath(), and expected is where it must resolve.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    const QString store = QStringLiteral("db.sqlite");
    QTest::addRow("a plain file") << store << QStringList() << QStringList {store} << store;
    QTest::addRow("no file yet") << store << QStringList() << QStringList() << store;
    QTest::addRow("a link to a file elsewhere")
        << store << QStringList {"db.sqlite>/elsewhere/settings.sqlite"} << QStringList {"elsewhere/settings.sqlite"}
        << "elsewhere/settings.sqlite";
    QTest::addRow("a link to a file that is not there yet")
        << store << QStringList {"db.sqlite>/elsewhere/settings.sqlite"} << QStringList {"elsewhere/keep"}
        << "elsewhere/settings.sqlite";
    QTest::addRow("a relative link to a file that is not there yet")
        << store << QStringList {"db.sqlite>elsewhere/settings.sqlite"} << QStringList {"elsewhere/keep"}
        << "elsewhere/settings.sqlite";
    // db.sqlite leads to hop, and hop leads to elsewhere/settings.sqlite, which does not exist;
    // both links must be followed, giving elsewhere/settings.sqlite.
    QTest::addRow("a link to a link to a file that is not there yet")
        << store << QStringList {"db.sqlite>hop", "hop>/elsewhere/settings.sqlite"} << QStringList {"elsewhere/keep"}
        << "elsewhere/settings.sqlite";
    QTest::addRow("a link into a linked folder, the file not there yet")
        << store << QStringList {"db.sqlite>/linked/settings.sqlite", "linked>elsewhere"}
        << QStringList {"elsewhere/keep"} << "elsewhere/settings.sqlite";
    // Here the link is a folder within the store path itself: linked/db.sqlite must resolve to
    // elsewhere/db.sqlite.
    QTest::addRow("a linked folder, the file not there yet") << "linked/db.sqlite" << QStringList {"linked>elsewhere"}
                                                             << QStringList {"elsewhere/keep"} << "elsewhere/db.sqlite";
    // Links that lead back to each other never reach an end, so the expected result is the path as
    // given.
    QTest::addRow("a loop of links") << store << QStringList {"db.sqlite>loop", "loop>db.sqlite"} << QStringList()
                                     << store;
}

void TestSqlStoreFiles::testResolvedPathIsWhereSqliteKeepsTheStore()
{
    QFETCH(QString, path);
    QFETCH(QStringList, links);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    // The canonical root keeps expected and resolved paths comparable even when the temporary
    // folder itself is reached through a link.
    const QString root = QFileInfo(m_dir->path()).canonicalFilePath();
    // Files are created together with their folders; "elsewhere/keep" serves only to make the
    // elsewhere folder exist, so links can point to a file there that is missing.
    for (const QString& file : files) {
        QVERIFY(QDir().mkpath(QFileInfo(QDir(root).filePath(file)).absolutePath()));
        QVERIFY(TestFiles::write(QDir(root).filePath(file), QByteArray()));
    }
    for (const QString& link : links) {
        const QString name = link.section(QLatin1Char('>'), 0, 0);
        QString target = link.section(QLatin1Char('>'), 1);
        // Only targets beginning with "/" get the root prepended; the others stay relative and are
        // stored in the link as they are.
        if (target.startsWith(QLatin1Char('/'))) {
            target = root + target;
        }
        QVERIFY(QFile::link(target, QDir(root).filePath(name)));
    }

    // Where SQLite opens the store, and so puts its journals: at the end of the links, also
    // where no file is there yet.
    QCOMPARE(SqlStoreFiles::resolvedPath(QDir(root).filePath(path)), QDir(root).filePath(expected));
}
