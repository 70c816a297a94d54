// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreSalvage.h"

#include <limits>
#include <optional>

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

// Whether the row ids of table read from id on: the seek there reads the pages it passes. *found
// gets the first row id there.
bool readsFrom(QSqlDatabase& source, const QString& table, qint64 id, qint64* found, bool* any)
{
    QSqlQuery probe(source);
    probe.setForwardOnly(true);
    probe.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= :id ORDER BY rowid LIMIT 1").arg(quoted(table)));
    probe.bindValue(QStringLiteral(":id"), id);
    if (!probe.exec()) {
        return false;
    }
    *any = probe.next();
    if (probe.lastError().isValid()) {
        return false;
    }
    if (*any) {
        *found = probe.value(0).toLongLong();
    }
    return true;
}

// The lowest row id from id on from which the table reads again, past the pages that do not:
// looked for in growing steps, then narrowed down between the last step that did not read and
// the first that did. None when nothing after id reads.
std::optional<qint64> firstReadable(QSqlDatabase& source, const QString& table, qint64 id, qint64* found)
{
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    bool any = false;
    if (readsFrom(source, table, id, found, &any)) {
        return any ? std::optional<qint64>(id) : std::nullopt;
    }
    // Distances as unsigned numbers: row ids span the whole signed range.
    const quint64 room = quint64(kLast) - quint64(id);
    qint64 failed = id;
    qint64 reads = id;
    for (quint64 step = 1;; step *= 2) {
        reads = step > room ? kLast : qint64(quint64(id) + step);
        if (readsFrom(source, table, reads, found, &any)) {
            break;
        }
        failed = reads;
        if (reads == kLast) {
            return std::nullopt;
        }
    }
    while (quint64(reads) - quint64(failed) > 1) {
        const qint64 middle = qint64(quint64(failed) + (quint64(reads) - quint64(failed)) / 2);
        if (readsFrom(source, table, middle, found, &any)) {
            reads = middle;
        } else {
            failed = middle;
        }
    }
    if (!readsFrom(source, table, reads, found, &any) || !any) {
        return std::nullopt;
    }
    return reads;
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
    // The table in row id order; past a page that does not read, on from the first row id from
    // which it reads again.
    const QString fromSelect = rowSelect + QStringLiteral(" WHERE rowid >= :from ORDER BY rowid");
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 found = from;
    for (;;) {
        QSqlQuery rows(source);
        rows.setForwardOnly(true);
        rows.prepare(fromSelect);
        rows.bindValue(QStringLiteral(":from"), from);
        bool any = false;
        qint64 last = from;
        if (rows.exec()) {
            while (rows.next()) {
                any = true;
                last = rows.value(0).toLongLong();
                carried.insert(last);
                carryRow(target, table, columns, rows);
            }
        }
        if (!rows.lastError().isValid()) {
            break;
        }
        // A row that does not read is passed by one; rows that do end where a page does not.
        const qint64 past = any ? last : std::max(found, from);
        if (past == std::numeric_limits<qint64>::max()) {
            break;
        }
        const std::optional<qint64> next = firstReadable(source, table, past + 1, &found);
        if (!next) {
            break;
        }
        from = *next;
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
