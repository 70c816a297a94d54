// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

struct sqlite3;

/**
 * SQLite's own exclusive lock on a database file, taken as SQLite's connections take it: granted
 * only while no other connection, in any process, has the store open in write-ahead-log mode or
 * is inside a transaction, and it keeps every other connection out while held. Taken without
 * reading the file, so a damaged one can be locked too. One thread.
 */
class SqlStoreLock
{
public:
    explicit SqlStoreLock(const QString& filePath);
    ~SqlStoreLock();
    SqlStoreLock(const SqlStoreLock&) = delete;
    SqlStoreLock& operator=(const SqlStoreLock&) = delete;

    /** Takes the lock, waiting up to busyTimeout milliseconds for the others to let go. */
    bool acquire(int busyTimeout);
    /** Lets go of the lock. */
    void release();
    /** Why the lock was not taken. */
    QString errorString() const;

private:
    const QString m_filePath;
    sqlite3* m_connection = nullptr;
    bool m_held = false;
    QString m_error;
};
