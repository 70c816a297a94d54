// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestSqlStores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "support/TestChildProcess.h"
#include "support/TestFiles.h"

namespace
{
// The longest wait for a sqlite3 process, in milliseconds.
constexpr int kToolWaitMs = 30000;
} // namespace

QString TestSqlStores::sqlite(const QString& path, const QString& sql)
{
    QProcess tool;
    // With sql as a second argument, sqlite3 runs it once and exits; errors go to standard error,
    // so a failing statement gives an empty or partial answer.
    tool.start(QStringLiteral("sqlite3"), {path, sql});
    if (!tool.waitForFinished(kToolWaitMs)) {
        // A tool still running after 30 seconds is killed, and whatever it printed by then is
        // returned.
        tool.kill();
        tool.waitForFinished();
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

QByteArray TestSqlStores::logOfAnotherDatabase(const QString& folder, int pageSize)
{
    if (!QDir().mkpath(folder)) {
        return {};
    }
    const QString other = QDir(folder).filePath(QStringLiteral("other.sqlite"));
    // The writer stays open while the log is copied: closed, it would fold the log into its file.
    QProcess writer;
    writer.start(QStringLiteral("sqlite3"), {other});
    if (!writer.waitForStarted(kToolWaitMs)) {
        return {};
    }
    // Sent before journal_mode=WAL and the table, while the new file has no pages yet, so the page
    // size can still take effect.
    if (pageSize > 0) {
        writer.write(QByteArray("PRAGMA page_size=") + QByteArray::number(pageSize) + ";\n");
    }
    writer.write("PRAGMA journal_mode=WAL;\n"
                 "CREATE TABLE Photos (Id INTEGER PRIMARY KEY, Caption TEXT);\n"
                 "INSERT INTO Photos (Caption) VALUES ('a plate of pasta');\n"
                 "SELECT 'written';\n");
    QByteArray output;
    // The reply 'written' shows that the statements before it have run; reading stops when it
    // appears or when no output comes for 30 seconds.
    while (!output.contains("written") && writer.waitForReadyRead(kToolWaitMs)) {
        output += writer.readAllStandardOutput();
    }
    // Without 'written' the log is left empty; otherwise other.sqlite-wal is read while the writer
    // is still alive.
    const QByteArray log = output.contains("written") ? TestFiles::read(other + QStringLiteral("-wal")) : QByteArray();
    // Killed rather than closed, so the writer never gets to write its log back into the file.
    writer.kill();
    writer.waitForFinished();
    return log;
}

int TestSqlStores::overwriteLeafPage(const QString& path, const QString& table)
{
    // Looked up in a copy of the file alone: SQLite's program would write a log beside the file into
    // it. A copy taken while another program writes back its log may be torn: it is taken again.
    QStringList leaves;
    int pageSize = 0;
    // Up to 10 tries, stopping once three or more leaf pages are found; each try takes a fresh
    // copy, and its folder is removed at the end of that pass.
    for (int attempt = 0; attempt < 10 && leaves.size() < 3; ++attempt) {
        QTemporaryDir scratch;
        const QString copy = scratch.filePath(QStringLiteral("copy.sqlite"));
        if (!scratch.isValid() || !QFile::copy(path, copy)) {
            return -1;
        }
        // Each line reads "page cells" for one leaf page of the table, for example "7 42", in page
        // order.
        leaves = sqlite(copy,
            QStringLiteral("SELECT pageno || ' ' || ncell FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' "
                           "ORDER BY pageno")
                .arg(table))
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        pageSize = sqlite(copy, QStringLiteral("PRAGMA page_size")).toInt();
    }
    // Fewer than three leaves leave no page between the first and the last, so -1 is returned.
    if (leaves.size() < 3 || pageSize <= 0) {
        return -1;
    }
    // Neither the first nor the last: rows before and after it still read.
    const QStringList leaf = leaves.at(leaves.size() / 2).split(QLatin1Char(' '));
    const int page = leaf.value(0).toInt();
    // Page 1 holds the file header and is refused; a page that would end past the file's size
    // cannot be overwritten in place.
    if (page < 2 || qint64(page) * pageSize > QFileInfo(path).size()) {
        return -1;
    }
    // Written in place, as a failing disk would: another program may have the file open meanwhile.
    QFile damaged(path);
    // Pages are numbered from 1, so page 7 of 4096-byte pages starts at offset 24576.
    if (!damaged.open(QIODevice::ReadWrite) || !damaged.seek(qint64(page - 1) * pageSize)
        || damaged.write(QByteArray(pageSize, '\xa5')) != pageSize || !damaged.flush()) {
        return -1;
    }
    // The cell count of the overwritten leaf, the rows it held.
    return leaf.value(1).toInt();
}

QStringList TestSqlStores::settingsInFileAlone(const QString& path)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.sqlite"));
    // Only the main file is copied, so rows still waiting in its -wal log are missing from the
    // answer.
    if (!scratch.isValid() || !QFile::copy(path, copy)) {
        return {};
    }
    return sqlite(copy, QStringLiteral("SELECT Name || '=' || Value FROM Settings ORDER BY Name"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TestSqlStores::settingsInFileAndLog(const QString& path)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.sqlite"));
    const QString log = path + QStringLiteral("-wal");
    // The log is copied under the name SQLite looks for beside the copy, so its committed rows are
    // read; with no log beside the file, the file alone is read.
    if (!scratch.isValid() || !QFile::copy(path, copy)
        || (QFile::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal")))) {
        return {};
    }
    return sqlite(copy, QStringLiteral("SELECT Name || '=' || Value FROM Settings ORDER BY Name"))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace
{
// On SIGTERM the script appends to stop, which ends its loop or pause and lets it print its count;
// any mode other than each, open, hold and drop runs the writing path at the end; drop leaves
// through os._exit so its connection is never closed and its log is not written back.
const char* const kSecondProgram = R"py(
import os, signal, sqlite3, sys, time
path, mode = sys.argv[1], sys.argv[2]
stop = []
signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
if mode == 'each':
    # As a scheduled job does: a connection of its own for every row, closed once it is committed.
    n = 0
    print('writing', flush=True)
    while not stop:
        try:
            each = sqlite3.connect(path, timeout=60, isolation_level=None)
            each.execute('CREATE TABLE IF NOT EXISTS Visits (Id INTEGER PRIMARY KEY, Note TEXT)')
            each.execute('INSERT INTO Visits (Note) VALUES (?)', ('visit %d' % n,))
            each.close()
            n += 1
        except sqlite3.Error as error:
            print(error, file=sys.stderr, flush=True)
        time.sleep(0.005)
    print('committed %d' % n, flush=True)
    sys.exit(0)
con = sqlite3.connect(path, timeout=60, isolation_level=None)
if mode == 'open':
    con.execute('SELECT count(*) FROM sqlite_master').fetchall()
    print('open', flush=True)
    while not stop:
        signal.pause()
    con.close()
    sys.exit(0)
if mode == 'hold':
    con.execute('PRAGMA locking_mode=EXCLUSIVE')
    con.execute('BEGIN EXCLUSIVE')
    con.execute('SELECT count(*) FROM sqlite_master').fetchall()
    print('locked', flush=True)
    while not stop:
        signal.pause()
    con.execute('COMMIT')
    con.close()
    sys.exit(0)
con.execute('PRAGMA journal_mode=WAL')
if mode == 'drop':
    con.execute('PRAGMA wal_autocheckpoint=0')
    con.execute('ALTER TABLE Updates RENAME TO UpdatesOld')
    con.execute("REPLACE INTO Settings (Name, Value) VALUES ('w-log', 'in the log')")
    print('dropped', flush=True)
    os._exit(0)
con.execute('CREATE TABLE IF NOT EXISTS Settings (Name TEXT, Value TEXT, PRIMARY KEY (Name))')
con.execute('BEGIN')
con.executemany('REPLACE INTO Settings (Name, Value) VALUES (?, ?)', (('p%d' % i, 'p' * 1000) for i in range(20000)))
con.execute('COMMIT')
con.execute('PRAGMA wal_autocheckpoint=4')
n = 0
print('writing', flush=True)
while not stop:
    con.execute('INSERT INTO Settings (Name, Value) VALUES (?, ?)', ('w%d' % n, 'x' * 300))
    n += 1
print('committed %d' % n, flush=True)
con.close()
)py";
} // namespace

std::unique_ptr<TestChildProcess> TestSqlStores::startShell(const QString& path)
{
    auto shell = std::make_unique<TestChildProcess>(
        QStringLiteral("sqlite3"), QStringList {path}, QProcessEnvironment::systemEnvironment());
    // The line ready comes back only once the shell is reading its input; without it the shell is
    // dropped and null is returned.
    shell->process().write("SELECT 'ready';\n");
    if (shell->waitForLine(QStringLiteral("ready")).isEmpty()) {
        return nullptr;
    }
    return shell;
}

std::unique_ptr<TestChildProcess> TestSqlStores::startSecondProgram(const QString& path, const QString& mode)
{
    // The script runs from -c, and path and mode arrive as its sys.argv[1] and sys.argv[2].
    return std::make_unique<TestChildProcess>(QStringLiteral("python3"),
        QStringList {QStringLiteral("-c"), QString::fromUtf8(kSecondProgram), path, mode},
        QProcessEnvironment::systemEnvironment());
}
