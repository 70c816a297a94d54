// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "kescl/sql/AbstractSqlDatabaseManager.h"

class QThread;

/**
 * One named SQLite connection to one file, in write-ahead-log mode. A file that cannot be written
 * is opened read-only. It belongs to the thread that opened it; destroying the manager closes the
 * connection and frees its name.
 */
class SqlDatabaseManager : public AbstractSqlDatabaseManager
{
public:
    /** An empty connectionName means Qt's default connection. */
    SqlDatabaseManager(const QString& filePath, const QString& connectionName);
    ~SqlDatabaseManager() override;
    SqlDatabaseManager(const SqlDatabaseManager&) = delete;
    SqlDatabaseManager& operator=(const SqlDatabaseManager&) = delete;

    bool open() override;
    void close() override;
    bool isOpen() override;
    bool isOwnerThread() override;
    QSqlQuery createQuery(const QString& sql = QString()) override;
    QSqlDatabase& database() override;

    /** Opens a connection that only reads, and never changes the file or the journals beside it. */
    bool openReadOnly();
    /**
     * Opens a connection that reads the file alone, as it stands: a write-ahead log beside it is
     * neither read nor changed, and nothing is made beside it.
     */
    bool openWithoutLog();
    /** Whether the open connection only reads, because the file or its folder cannot be written. */
    bool isReadOnly() const;
    /** Whether the last open failed because the file is no database or a damaged one. */
    bool isFileDamaged() const;
    /** Why the open connection only reads: the error of the attempt to open it for writing. */
    QSqlError readOnlyReason() const;
    /** Why the last open failed; no error after one that succeeded. */
    QSqlError openError() const;

private:
    enum class Access
    {
        ReadWrite,
        ReadOnly,
        Immutable
    };

    bool openWith(bool mayWrite);
    bool openAs(Access access, const QString& name);
    QString registryName() const;

    QSqlDatabase m_database;
    QThread* m_ownerThread = nullptr;
    QString m_filePath;
    QString m_connectionName;
    bool m_readOnly = false;
    QSqlError m_openError;
    QSqlError m_readOnlyReason;
};
