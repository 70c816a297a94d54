// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlDatabase>
#include <QString>

#include "kescl/sql/AbstractSqlDatabaseManager.h"

class QThread;

/**
 * One named SQLite connection to one file, in write-ahead-log mode. It belongs to the thread that
 * opened it; destroying the manager closes the connection and frees its name.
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

private:
    QString registryName() const;

    QSqlDatabase m_database;
    QThread* m_ownerThread = nullptr;
    QString m_filePath;
    QString m_connectionName;
};
