// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreSalvage.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "kescl/sql/SqlDatabaseManager.h"

namespace
{
QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

/** One entry of the schema: a table, index, view or trigger with the statement that made it. */
struct SchemaEntry
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

// As much of the schema as reads; SQLite's own objects come with the tables that need them.
QVector<SchemaEntry> readSchema(QSqlDatabase& source)
{
    QVector<SchemaEntry> entries;
    QSqlQuery query(source);
    if (!query.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                   "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"))) {
        return entries;
    }
    while (query.next()) {
        entries.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString()});
    }
    return entries;
}

// The table's indexes, SQLite's own for its keys among them: each lists the row ids of its table.
QStringList indexesOf(QSqlDatabase& source, const QString& table)
{
    QStringList names;
    QSqlQuery query(source);
    query.prepare(QStringLiteral("SELECT name FROM pragma_index_list(:table)"));
    query.bindValue(QStringLiteral(":table"), table);
    if (query.exec()) {
        while (query.next()) {
            names << query.value(0).toString();
        }
    }
    return names;
}
} // namespace

SqlStoreSalvage::SqlStoreSalvage(const QString& sourcePath, const QString& targetPath, const QString& connectionName)
    : m_sourcePath(sourcePath)
    , m_targetPath(targetPath)
    , m_connectionName(connectionName)
{
}

bool SqlStoreSalvage::run()
{
    m_rowCount = 0;
    m_error.clear();
    SqlDatabaseManager target(m_targetPath, m_connectionName + QStringLiteral("_to"));
    if (!target.open()) {
        m_error = target.openError().text();
        return false;
    }
    if (m_sourcePath.isEmpty()) {
        return true;
    }
    SqlDatabaseManager source(m_sourcePath, m_connectionName + QStringLiteral("_from"));
    if (!source.open()) {
        return true;
    }
    const QVector<SchemaEntry> schema = readSchema(source.database());
    target.database().transaction();
    for (const SchemaEntry& entry : schema) {
        if (entry.type == QLatin1String("table")) {
            QSqlQuery create(target.database());
            if (create.exec(entry.sql)) {
                carryTable(source.database(), target.database(), entry.name);
            }
        }
    }
    // Indexes, views and triggers once the rows are in; one that no longer fits the rows is left out.
    for (const SchemaEntry& entry : schema) {
        if (entry.type != QLatin1String("table")) {
            QSqlQuery create(target.database());
            create.exec(entry.sql);
        }
    }
    if (!target.database().commit()) {
        m_error = target.database().lastError().text();
        return false;
    }
    return true;
}

int SqlStoreSalvage::rowCount() const
{
    return m_rowCount;
}

QString SqlStoreSalvage::errorString() const
{
    return m_error;
}

void SqlStoreSalvage::carryTable(QSqlDatabase& source, QSqlDatabase& target, const QString& table)
{
    QStringList columns;
    {
        QSqlQuery info(target);
        if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
            while (info.next()) {
                columns << info.value(1).toString();
            }
        }
    }
    if (columns.isEmpty()) {
        return;
    }
    QStringList quotedColumns;
    for (const QString& column : columns) {
        quotedColumns << quoted(column);
    }
    const QString rowSelect
        = QStringLiteral("SELECT rowid, %1 FROM %2").arg(quotedColumns.join(QStringLiteral(", ")), quoted(table));
    QSet<qint64> carried;
    // The table in order, up to the first page that does not read.
    {
        QSqlQuery rows(source);
        rows.setForwardOnly(true);
        if (rows.exec(rowSelect)) {
            while (rows.next()) {
                carried.insert(rows.value(0).toLongLong());
                carryRow(target, table, columns, rows);
            }
        }
    }
    // The rows after a bad page, found through the row ids that the table's indexes still list.
    for (const QString& index : indexesOf(source, table)) {
        QVector<qint64> listed;
        {
            QSqlQuery ids(source);
            ids.setForwardOnly(true);
            if (ids.exec(QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2").arg(quoted(table), quoted(index)))) {
                while (ids.next()) {
                    listed.append(ids.value(0).toLongLong());
                }
            }
        }
        for (const qint64 id : listed) {
            if (carried.contains(id)) {
                continue;
            }
            QSqlQuery row(source);
            row.setForwardOnly(true);
            row.prepare(rowSelect + QStringLiteral(" WHERE rowid = :id"));
            row.bindValue(QStringLiteral(":id"), id);
            if (row.exec() && row.next()) {
                carried.insert(id);
                carryRow(target, table, columns, row);
            }
        }
    }
}

bool SqlStoreSalvage::carryRow(
    QSqlDatabase& target, const QString& table, const QStringList& columns, const QSqlQuery& row)
{
    QStringList names {QStringLiteral("rowid")};
    QStringList places {QStringLiteral("?")};
    for (const QString& column : columns) {
        names << quoted(column);
        places << QStringLiteral("?");
    }
    QSqlQuery insert(target);
    insert.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(table), names.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))));
    for (int i = 0; i <= columns.size(); ++i) {
        insert.addBindValue(row.value(i));
    }
    if (!insert.exec() || insert.numRowsAffected() < 1) {
        return false;
    }
    ++m_rowCount;
    return true;
}
