// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include "kescl/sql/SqlTableColumn.h"
#include "kescl/sql/SqlTableQueryResult.h"

class AbstractSqlDatabaseManager;

/**
 * The schema and rows of one table: creates it, adds declared columns an older file lacks,
 * replaces and selects rows. Values always travel bound, never inside the statement text. The
 * columns are set once by the owner; after that any thread may use the table.
 */
class SqlTable
{
public:
    /** Pairs of a column (or placeholder) name, without the colon, and its value. */
    using Values = QVector<QPair<QString, QVariant>>;

    SqlTable(const QString& tableName, const QSharedPointer<AbstractSqlDatabaseManager>& manager);
    virtual ~SqlTable();
    SqlTable(const SqlTable&) = delete;
    SqlTable& operator=(const SqlTable&) = delete;

    QString tableName() const;
    QVector<SqlTableColumn> columns() const;
    void setColumns(const QVector<SqlTableColumn>& columns);

    /** Creates the table unless it exists. */
    bool create() const;
    /** Adds each declared column the table lacks; never drops, renames or retypes one. */
    bool upgrade() const;
    /**
     * Writes one row, replacing a row of the same key; values holds every declared column. A
     * write the store refuses (a full disk) is logged once until a save succeeds again.
     */
    bool save(const Values& values) const;
    /**
     * Runs "SELECT columns FROM table", with " WHERE where" unless where is empty; where names
     * its values as ":name" placeholders and boundValues gives them.
     */
    SqlTableQueryResult select(
        const QString& columns, const QString& where = QString(), const Values& boundValues = Values()) const;
    /** The named column of the query's current row; invalid when there is no such column. */
    QVariant columnValue(const SqlTableQueryResult& result, const QString& column) const;

private:
    bool execute(const QString& sql) const;

    QSharedPointer<AbstractSqlDatabaseManager> m_manager;
    QString m_tableName;
    QVector<SqlTableColumn> m_columns;
    // A failed write was logged; saves from any thread share it.
    mutable std::atomic<bool> m_writeFailureTold {false};
};
