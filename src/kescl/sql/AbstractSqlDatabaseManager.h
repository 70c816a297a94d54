// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

/**
 * A source of SQLite connections for the tables of the store. Failures show in the results: a
 * closed connection makes its queries fail when they run.
 */
class AbstractSqlDatabaseManager
{
public:
    virtual ~AbstractSqlDatabaseManager() = default;

    /** Opens the connection; true when it is open. */
    virtual bool open() = 0;
    /** Closes the connection and releases its name. */
    virtual void close() = 0;
    /** Whether the connection is valid and open. */
    virtual bool isOpen() = 0;
    /** Whether the calling thread may use the connection. */
    virtual bool isOwnerThread() = 0;
    /** A query on the connection, prepared with sql unless sql is empty. */
    virtual QSqlQuery createQuery(const QString& sql = QString()) = 0;
    /** The connection itself. */
    virtual QSqlDatabase& database() = 0;
};
