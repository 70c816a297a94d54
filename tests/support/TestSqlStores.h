// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * SQLite files for store tests, made and read as a user's tools would: the sqlite3 program, a log
 * of another database, a page of a table overwritten, a copy of a file read without its journals.
 */
class TestChildProcess;

class TestSqlStores
{
public:
    /**
     * Another program on the store at path, python3 with SQLite's own module. "write" first
     * fills the table Settings with 20 MB of rows "p<n>", then commits rows "w<n>" one by one,
     * in write-ahead-log mode with frequent checkpoints, until it is asked to end (terminate),
     * then prints "committed <n>"; it prints "writing" once it has begun. "hold" takes the
     * file's exclusive lock, prints "locked" and keeps it until asked to end; "open" reads it
     * once, prints "open" and keeps its connection until asked to end. "drop" leaves a log of its
     * own that renames the table Updates to UpdatesOld and adds the row "w-log", then ends
     * without writing the log back. "each" commits rows to the table Visits one by one, each
     * through a connection of its own that it closes at once, until asked to end, then prints
     * "committed <n>".
     */
    static std::unique_ptr<TestChildProcess> startSecondProgram(const QString& path, const QString& mode);
    /**
     * The sqlite3 program at its prompt on the store at path, once it has answered a first
     * command: the file is open, nothing of it read and no lock held. Commands go to its input;
     * null when it did not answer.
     */
    static std::unique_ptr<TestChildProcess> startShell(const QString& path);
    /** What the sqlite3 program prints for sql on the file at path, trimmed. */
    static QString sqlite(const QString& path, const QString& sql);
    /**
     * The write-ahead log of another database, made in folder, as a copy taken while its writer was
     * open; its pages of pageSize bytes, SQLite's default when 0.
     */
    static QByteArray logOfAnotherDatabase(const QString& folder, int pageSize = 0);
    /**
     * Overwrites a leaf page of table in the middle of the file, a log beside it left as it is;
     * the rows it held, -1 when it failed.
     */
    static int overwriteLeafPage(const QString& path, const QString& table);
    /** The settings rows, "Name=Value" by name, of a copy of the file alone, as a backup of it holds them. */
    static QStringList settingsInFileAlone(const QString& path);
    /** The same of a copy of the file together with its log, as a backup of both holds them. */
    static QStringList settingsInFileAndLog(const QString& path);
};
