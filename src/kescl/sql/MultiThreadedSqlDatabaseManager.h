// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QObject>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "kescl/sql/AbstractSqlDatabaseManager.h"

class QThread;
class SqlDatabaseManager;
class SqlStoreBusyWait;
class SqlStoreCheck;

/**
 * The store's connections, one per calling thread, each opened on that thread's first query and
 * closed on that thread when it finishes. The first open of a run checks the file from one
 * consistent view of it: a damaged one, one with another database's log or one without the
 * program's tables is kept aside and made anew with the rows that still read, but only while no
 * other connection has it open. Any thread may call it; it must outlive the threads that do.
 */
class MultiThreadedSqlDatabaseManager : public QObject, public AbstractSqlDatabaseManager
{
    Q_OBJECT

public:
    /** Connections are named by connectionBaseName, "_" and the address of their thread. */
    MultiThreadedSqlDatabaseManager(
        const QString& filePath, const QString& connectionBaseName, QObject* parent = nullptr);
    ~MultiThreadedSqlDatabaseManager() override;
    Q_DISABLE_COPY_MOVE(MultiThreadedSqlDatabaseManager)

    bool open() override;
    void close() override;
    bool isOpen() override;
    /** Always true: every thread gets a connection of its own. */
    bool isOwnerThread() override;
    QSqlQuery createQuery(const QString& sql = QString()) override;
    QSqlDatabase& database() override;

    /** The calling thread's manager, made on first use; opened when openIfClosed and not open yet. */
    SqlDatabaseManager& threadDatabaseManager(bool openIfClosed);

    /**
     * The program's tables: a file that holds other tables and none of these is not its store.
     * Set before the first query; without them any database counts.
     */
    void setOwnTables(const QStringList& tables);

    /**
     * Asked while the store or a statement waits for another program's lock: once it answers true
     * the wait ends at once, as the program is to end. Set before the first query.
     */
    void setEndRequested(std::function<bool()> endRequested);

    /**
     * Closes the calling thread's connection and opens none after: later queries fail. Every
     * other thread closes its own at its next use or when it finishes; the last one to close
     * writes the log back into the file. For the end of the program.
     */
    void closeAll();

    /** The store's file, links in the path given followed. */
    QString filePath() const;

    /** The name the calling thread's connection gets. */
    QString threadConnectionName() const;

private:
    struct ThreadEntry
    {
        std::unique_ptr<SqlDatabaseManager> manager;
        QMetaObject::Connection finishedConnection;
    };

    void onThreadFinished(QThread* thread);
    void openConnection(SqlDatabaseManager& manager);
    bool openChecked(SqlDatabaseManager& manager);
    /** Tells once in a run why connections to the store do not open. */
    void reportUnopened(const QString& why);
    /** Judges the file before the run's first connection, and replaces it when it cannot be used. */
    void checkFile();
    /**
     * Keeps the file aside and puts a new one in its place, with the rows that still read, all
     * under SQLite's exclusive lock; a file another connection has open stays as it is.
     */
    void replaceFile(const QString& reason);
    /** The store is used only for reading in this run, without its log when withoutLog. */
    void keepUnwritten(const QString& reason, const QString& what, bool withoutLog);
    /** Reads every page of the store on a thread of its own; damage found is repaired at the next start. */
    void startDeepCheck();
    void stopDeepCheck();
    QString checkFailedMark() const;
    /** Makes the plain file mark, without waiting on something else in its place. */
    static bool markFile(const QString& mark, QString* error);
    /** Marks the store for a repair at the next start, as a repair now may be cut short. */
    void markCheckFailed() const;
    /** Removes the mark of damage found, when it is a plain file; anything else there stays. */
    void removeCheckFailedMark() const;

    const QString m_filePath;
    const QString m_connectionBaseName;
    // A standard mutex, which thread checkers see.
    std::mutex m_mutex;
    std::unordered_map<QThread*, ThreadEntry> m_managers;
    // Whether a connection has opened, or the file has been found damaged, in this run: the file
    // is then not judged again.
    bool m_fileChecked = false;
    bool m_shut = false;
    // A store that could not be kept aside is never written in this run.
    bool m_keepUnwritten = false;
    // A log that could not be checked is never read, so never written into the file.
    bool m_withoutLog = false;
    // No connection is opened: the file is locked by another program, or is no plain file.
    bool m_unavailable = false;
    // The busy time is waited for once in a run; later checks do not wait.
    bool m_waitedForLock = false;
    bool m_lockLogged = false;
    bool m_unopenedLogged = false;
    bool m_oddMarkLogged = false;
    // The store is replaced at most once in a run.
    bool m_repairTried = false;
    // SQLite's busy time, as the driver waits it.
    const int m_busyTimeout = 5000;
    QStringList m_ownTables;
    std::function<bool()> m_endRequested;
    // Shared by every connection of the run.
    std::unique_ptr<SqlStoreBusyWait> m_busyWait;
    std::unique_ptr<SqlStoreCheck> m_deepCheck;
    std::thread m_deepCheckThread;
};
