// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreSalvage.h"

#include <limits>
#include <optional>

#include <QDir>
#include <QFileInfo>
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

// Whether the row ids of table, read through the column alias rowId, read from id on: the seek
// there reads the pages it passes. *found gets the first row id there.
bool readsFrom(QSqlDatabase& source, const QString& table, const QString& rowId, qint64 id, qint64* found, bool* any)
{
    QSqlQuery probe(source);
    probe.setForwardOnly(true);
    probe.prepare(QStringLiteral("SELECT %2 FROM %1 WHERE %2 >= :id ORDER BY %2 LIMIT 1").arg(quoted(table), rowId));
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
// the first that did. None when nothing after id reads. Both searches end within 64 probes each.
std::optional<qint64> firstReadable(
    QSqlDatabase& source, const QString& table, const QString& rowId, qint64 id, qint64* found)
{
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    bool any = false;
    if (readsFrom(source, table, rowId, id, found, &any)) {
        return any ? std::optional<qint64>(id) : std::nullopt;
    }
    // Distances as unsigned numbers: row ids span the whole signed range, so a step may not double
    // past the room that is left.
    const quint64 room = quint64(kLast) - quint64(id);
    qint64 failed = id;
    qint64 reads = id;
    for (quint64 step = 1;; step = step > room / 2 ? room : step * 2) {
        reads = step >= room ? kLast : qint64(quint64(id) + step);
        if (readsFrom(source, table, rowId, reads, found, &any)) {
            break;
        }
        failed = reads;
        if (reads == kLast) {
            return std::nullopt;
        }
    }
    while (quint64(reads) - quint64(failed) > 1) {
        const qint64 middle = qint64(quint64(failed) + (quint64(reads) - quint64(failed)) / 2);
        if (readsFrom(source, table, rowId, middle, found, &any)) {
            reads = middle;
        } else {
            failed = middle;
        }
    }
    if (!readsFrom(source, table, rowId, reads, found, &any) || !any) {
        return std::nullopt;
    }
    return reads;
}

// A name for the row id that none of the table's columns shadows; none when the table has no row
// ids or its columns take every name for them.
QString rowIdAlias(QSqlDatabase& target, const QString& table, const QStringList& columns)
{
    QSet<QString> taken;
    for (const QString& column : columns) {
        taken.insert(column.toLower());
    }
    for (const QString& alias : {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!taken.contains(alias)) {
            QSqlQuery probe(target);
            return probe.exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(alias, quoted(table))) ? alias
                                                                                                     : QString();
        }
    }
    return {};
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
    SqlDatabaseManager source(m_sourcePath, m_connectionName + QStringLiteral("_from"));
    const bool readable = !m_sourcePath.isEmpty() && source.open();
    const QString targetName = m_connectionName + QStringLiteral("_to");
    bool made = false;
    if (!QDir().mkpath(QFileInfo(m_targetPath).absolutePath())) {
        m_error = QStringLiteral("The folder of %1 cannot be made").arg(m_targetPath);
        return false;
    }
    {
        QSqlDatabase target = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), targetName);
        target.setDatabaseName(m_targetPath);
        if (!target.open()) {
            m_error = target.lastError().text();
        } else {
            made = carry(readable ? &source.database() : nullptr, target);
        }
        target.close();
    }
    QSqlDatabase::removeDatabase(targetName);
    return made;
}

bool SqlStoreSalvage::carry(QSqlDatabase* source, QSqlDatabase& target)
{
    if (!source) {
        // A store of its own even so, header and all, that the store takes as it would any other.
        QSqlQuery header(target);
        if (!header.exec(QStringLiteral("PRAGMA user_version = 0"))) {
            m_error = header.lastError().text();
            return false;
        }
        return true;
    }
    // Pages of the size the store had, and its way of giving free pages back, before the first
    // page is written: the store keeps the layout it was given.
    for (const QString& pragma : {QStringLiteral("page_size"), QStringLiteral("auto_vacuum")}) {
        QSqlQuery read(*source);
        if (read.exec(QStringLiteral("PRAGMA %1").arg(pragma)) && read.next()) {
            QSqlQuery(target).exec(QStringLiteral("PRAGMA %1 = %2").arg(pragma).arg(read.value(0).toInt()));
        }
    }
    const QVector<SchemaEntry> schema = readSchema(*source);
    target.transaction();
    for (const SchemaEntry& entry : schema) {
        if (entry.type == QLatin1String("table")) {
            QSqlQuery create(target);
            if (create.exec(entry.sql)) {
                carryTable(*source, target, entry.name);
            }
        }
    }
    // Indexes, views and triggers once the rows are in; one that no longer fits the rows is left out.
    for (const SchemaEntry& entry : schema) {
        if (entry.type != QLatin1String("table")) {
            QSqlQuery create(target);
            create.exec(entry.sql);
        }
    }
    if (!target.commit()) {
        m_error = target.lastError().text();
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
    const QString rowId = rowIdAlias(target, table, columns);
    if (rowId.isEmpty()) {
        // Without row ids to walk by: the rows as far as the table reads.
        const QString insert = insertStatement(table, quotedColumns);
        QSqlQuery rows(source);
        rows.setForwardOnly(true);
        if (rows.exec(
                QStringLiteral("SELECT %1 FROM %2").arg(quotedColumns.join(QStringLiteral(", ")), quoted(table)))) {
            while (rows.next()) {
                carryRow(target, insert, rows, columns.size());
            }
        }
        return;
    }
    const QString insert = insertStatement(table, QStringList(rowId) + quotedColumns);
    const QString rowSelect
        = QStringLiteral("SELECT %1, %2 FROM %3").arg(rowId, quotedColumns.join(QStringLiteral(", ")), quoted(table));
    QSet<qint64> carried;
    // The table in row id order; past a page that does not read, on from the first row id from
    // which it reads again. Each round passes at least one row id the table holds.
    const QString fromSelect = rowSelect + QStringLiteral(" WHERE %1 >= :from ORDER BY %1").arg(rowId);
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
                carryRow(target, insert, rows, columns.size() + 1);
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
        const std::optional<qint64> next = firstReadable(source, table, rowId, past + 1, &found);
        if (!next || *next <= from) {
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
            if (ids.exec(QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3").arg(rowId, quoted(table), quoted(index)))) {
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
            row.prepare(rowSelect + QStringLiteral(" WHERE %1 = :id").arg(rowId));
            row.bindValue(QStringLiteral(":id"), id);
            if (row.exec() && row.next()) {
                carried.insert(id);
                carryRow(target, insert, row, columns.size() + 1);
            }
        }
    }
}

QString SqlStoreSalvage::insertStatement(const QString& table, const QStringList& names)
{
    QStringList places;
    for (int i = 0; i < names.size(); ++i) {
        places << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), names.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")));
}

bool SqlStoreSalvage::carryRow(QSqlDatabase& target, const QString& insertStatement, const QSqlQuery& row, int values)
{
    QSqlQuery insert(target);
    insert.prepare(insertStatement);
    for (int i = 0; i < values; ++i) {
        insert.addBindValue(row.value(i));
    }
    if (!insert.exec() || insert.numRowsAffected() < 1) {
        return false;
    }
    ++m_rowCount;
    return true;
}
