// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * The files SQLite keeps for a store, as the store's code sees them: what counts as the store,
 * as its log, and which of them may go. Stateless; any thread.
 */
class SqlStoreFiles
{
public:
    /**
     * The path of the file that path names, links followed, as SQLite finds it and puts its
     * journals beside it; where the file is not there yet, that of its folder and its name.
     */
    static QString resolvedPath(const QString& path);

    /** The suffixes of the journals beside a database file: the log, the log's index, the rollback journal. */
    static const QStringList& companionSuffixes();

    /**
     * Whether a log with content lies beside filePath, as SQLite would play it. A link, a folder
     * or anything else that is no plain file in its place is none.
     */
    static bool hasLog(const QString& filePath);

    /**
     * Whether path names something that is not a plain file (a FIFO, a socket, a device, a
     * folder), without opening it: such a thing is never opened as the store, as opening it may
     * block for ever. A missing path is none.
     */
    static bool isNoPlainFile(const QString& path);

    /**
     * The first of the journals beside filePath that is there but is neither a plain file nor a
     * folder (a FIFO, a socket, a device, a link), without opening it; empty when there is none.
     * SQLite opens its journals itself, and would wait for ever on a FIFO among them.
     */
    static QString oddCompanion(const QString& filePath);

    /**
     * Opens path with the open(2) flags, never blocking and only as a plain file: a FIFO, a
     * device, a folder or a link there is refused at once. A file it makes is private to the
     * user. The descriptor, which blocks again as usual, or -1 with error.
     */
    static int openPlainFile(const QString& path, int flags, QString* error);

    /** Which of the log and its index were missing beside a file at one moment. */
    struct Missing
    {
        bool log = false;
        bool index = false;
    };
    /** The log and index missing beside filePath now, before a connection may make them. */
    static Missing missingJournals(const QString& filePath);

    /**
     * Removes the log and its index that were missing before and a connection made since, when
     * no connection anywhere uses them: SQLite's connections hold a lock on the index for as long
     * as they are open, and one that is held keeps both. A log with content is always kept.
     */
    static void removeUnusedJournals(const QString& filePath, Missing before);
};
