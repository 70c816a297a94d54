// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include <QObject>
#include <QSqlError>
#include <QString>

#include "kescl/sql/AbstractSqlDatabaseManager.h"

class QThread;
class SqlDatabaseManager;

/**
 * The store's connections, one per calling thread, each opened on that thread's first query and
 * dropped when the thread finishes. A damaged file is moved aside and made anew at the first open.
 * Any thread may call it; it must outlive the threads that do.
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
    /** The damage a reading connection finds in the file; no error for a file that reads or is missing. */
    QSqlError readOnlyDamage() const;
    void replaceDamagedFile(SqlDatabaseManager& manager, const QString& damage);

    const QString m_filePath;
    const QString m_connectionBaseName;
    // A standard mutex, which thread checkers see.
    std::mutex m_mutex;
    std::unordered_map<QThread*, ThreadEntry> m_managers;
    // Whether a connection has opened, or the file has been found damaged, in this run: the file
    // is then not judged again.
    bool m_fileChecked = false;
    bool m_shut = false;
};
