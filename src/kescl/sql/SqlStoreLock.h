// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

#include <QString>
#include <QtGlobal>

struct sqlite3;

/**
 * SQLite's own exclusive lock on a database file, taken as SQLite's connections take it: granted
 * only while no other connection, in any process, has the store open in write-ahead-log mode or
 * is inside a transaction, and it keeps every other connection out while held. Taken without
 * reading the file, so a damaged one can be locked too. While held, the file is read and
 * rewritten only through the lock's own connection: closing any other descriptor of the file in
 * this process would let go of the lock. One thread.
 */
class SqlStoreLock
{
public:
    explicit SqlStoreLock(const QString& filePath);
    ~SqlStoreLock();
    SqlStoreLock(const SqlStoreLock&) = delete;
    SqlStoreLock& operator=(const SqlStoreLock&) = delete;

    /**
     * Takes the lock, waiting up to busyTimeout milliseconds for the others to let go, and no
     * longer once stop, when given, answers true.
     */
    bool acquire(int busyTimeout, const std::function<bool()>& stop = {});
    /** Lets go of the lock; a log that a restore wrote is first written back into the file. */
    void release();
    /** The size of the locked file; -1 when it cannot be told. */
    qint64 size();
    /** Reads size bytes at offset of the locked file; bytes past its end read as zeros. */
    bool read(qint64 offset, char* data, int size);
    /**
     * Puts the content of the database at sourcePath into the locked file, in place, through
     * SQLite, as one transaction of its own: every other connection, open or not yet reading,
     * finds the new content when it next reads. A file whose header SQLite does not take for a
     * database's first gets the header of the new content. The journals beside the file are left to SQLite, which plays
     * a log of the old content before the new one goes in after it.
     */
    bool restoreFrom(const QString& sourcePath);
    /** Why the lock was not taken, or the file not read or restored. */
    QString errorString() const;

private:
    bool restoreInto(sqlite3* source);
    /** Whether the file begins as SQLite's databases do, or is empty. */
    bool hasDatabaseHeader();

    const QString m_filePath;
    sqlite3* m_connection = nullptr;
    bool m_held = false;
    QString m_error;
};
