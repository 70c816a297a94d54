// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include <QObject>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "kescl/sql/AbstractSqlDatabaseManager.h"

class QThread;
class SqlDatabaseManager;

/**
 * The store's connections, one per calling thread, each opened on that thread's first query and
 * dropped when the thread finishes. The first open of a run checks the file: a damaged one, one
 * with another database's log or one without the program's tables is kept aside and made anew
 * with the rows that still read. Any thread may call it; it must outlive the threads that do.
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
     * Closes every thread's connection, which writes the log back into the file, and opens none
     * after: later queries fail. For the end of the program, once the threads that use the store
     * have stopped using it.
     */
    void closeAll();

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
    /** Judges the file before the run's first connection, and replaces it when it cannot be used. */
    void checkFile();
    /** Keeps the file aside and puts a new one with the rows of salvageSource in its place. */
    void replaceFile(const QString& reason, const QString& salvageSource, const QString& scratchFolder);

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
    QStringList m_ownTables;
};
