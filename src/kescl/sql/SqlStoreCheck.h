// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <QString>
#include <QStringList>

/**
 * Judges a SQLite store from one consistent view of it: a connection that only reads looks at it
 * inside one read transaction, under SQLite's own locking, so that another program's commits and
 * checkpoints never show half done. Nothing of the store is written or copied. The check runs on
 * one thread; interrupt() may be called from any.
 */
class SqlStoreCheck
{
public:
    enum class Verdict
    {
        /** Sound, new or empty: to be used as it is. */
        Sound,
        /** Not looked at: SQLite could not read it here (an unwritable folder, for instance). */
        Unchecked,
        /** Another connection keeps it locked beyond the wait. */
        Locked,
        /** Something that is no plain file (a FIFO, a folder) in the file's place. */
        NoPlainFile,
        /** Not a database, or pages that fail the quick check. */
        Damaged,
        /** A write-ahead log that does not belong to the file. */
        ForeignLog,
        /** A database that holds none of the program's tables. */
        ForeignFile
    };

    /** ownTables names the program's tables; connectionName names the check's connections. */
    SqlStoreCheck(const QString& filePath, const QStringList& ownTables, const QString& connectionName);

    /** How long a lock held by another connection is waited for; 0 does not wait. */
    void setBusyTimeout(int milliseconds);
    /** Ends a wait for another connection's lock as soon as stop answers true. */
    void setStop(std::function<bool()> stop);
    /** Whether SQLite's quick check reads every page, or only the schema is read. */
    void setDeep(bool deep);

    /** How long run() waits before it looks, unless interrupted meanwhile. */
    void setDelay(std::chrono::milliseconds delay);

    /** Judges the store at the file path. */
    Verdict run();
    /** Stops a check in progress, which then counts as not made. Any thread. */
    void interrupt();
    /** What was found, for the log. */
    QString reason() const;

    /** Whether the verdict asks for the store to be replaced. */
    static bool isUnusable(Verdict verdict);

private:
    struct View;

    View look(bool withLog);
    static int onBusy(void* self, int count);
    /** Has SQLite roll back a transaction cut short in a rollback journal; whether it then reads. */
    bool rollBack();
    Verdict judge();

    const QString m_filePath;
    const QStringList m_ownTables;
    const QString m_connectionName;
    int m_busyTimeout = 5000;
    std::function<bool()> m_stop;
    bool m_deep = true;
    std::chrono::milliseconds m_delay {0};
    QString m_reason;
    std::mutex m_handleMutex;
    // The connection in use, for interrupt(); guarded by m_handleMutex.
    void* m_handle = nullptr;
    std::atomic<bool> m_interrupted {false};
    std::condition_variable m_woken;
};
