// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlTable.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "kescl/sql/AbstractSqlDatabaseManager.h"
#include "kescl/sql/SqlErrorCause.h"

namespace
{
QString placeholder(const QString& name)
{
    // Qt's named-placeholder form: the column "id" is bound as ":id". save builds its VALUES list
    // from these, and the where text given to select must use the same form.
    return QLatin1Char(':') + name;
}

void bindValues(QSqlQuery& query, const SqlTable::Values& values)
{
    // Binds each pair under its placeholder name. Nothing here checks that the statement has that
    // placeholder, or that every placeholder gets a pair.
    for (const auto& value : values) {
        query.bindValue(placeholder(value.first), value.second);
    }
}
} // namespace

SqlTable::SqlTable(const QString& tableName, const QSharedPointer<AbstractSqlDatabaseManager>& manager)
    : m_manager(manager)
    , m_tableName(tableName)
{
}

SqlTable::~SqlTable() = default;

QString SqlTable::tableName() const
{
    return m_tableName;
}

QVector<SqlTableColumn> SqlTable::columns() const
{
    return m_columns;
}

void SqlTable::setColumns(const QVector<SqlTableColumn>& columns)
{
    m_columns = columns;
}

bool SqlTable::create() const
{
    QStringList definitions;
    QStringList keys;
    for (const SqlTableColumn& column : m_columns) {
        definitions << column.name + QLatin1Char(' ') + column.type;
        if (column.primaryKey) {
            keys << column.name;
        }
    }
    // Columns (id INTEGER, key) and (name TEXT, key) give "CREATE TABLE IF NOT EXISTS t (id
    // INTEGER, name TEXT, PRIMARY KEY (id, name))". The key is a table constraint, so several
    // columns can form one key, and it is left out when no column is marked. An existing table is
    // left as it is, whatever its columns.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + m_tableName + QStringLiteral(" (")
        + definitions.join(QStringLiteral(", "));
    if (!keys.isEmpty()) {
        sql += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    sql += QLatin1Char(')');
    return execute(sql);
}

bool SqlTable::upgrade() const
{
    QSet<QString> existing;
    QSqlQuery info = m_manager->createQuery(QStringLiteral("PRAGMA table_info(%1)").arg(m_tableName));
    if (info.exec()) {
        while (info.next()) {
            existing.insert(info.value(1).toString());
        }
    }
    bool ok = true;
    for (const SqlTableColumn& column : m_columns) {
        if (existing.contains(column.name)) {
            continue;
        }
        // A column present under another spelling of its name fails here; the rest still get theirs.
        const QString sql
            = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3;").arg(m_tableName, column.name, column.type);
        // execute runs before the &&, so one failed column does not skip the rest; ok ends false
        // when any add failed.
        ok = execute(sql) && ok;
    }
    return ok;
}

bool SqlTable::save(const Values& values) const
{
    QStringList names;
    QStringList placeholders;
    for (const SqlTableColumn& column : m_columns) {
        names << column.name;
        placeholders << placeholder(column.name);
    }
    // Every declared column is listed, so values must name each one; REPLACE drops a row that
    // clashes on the key and inserts this one.
    const QString sql
        = QStringLiteral("REPLACE INTO %1 (%2) VALUES (%3)")
              .arg(m_tableName, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    QSqlQuery query = m_manager->createQuery(sql);
    bindValues(query, values);
    if (query.exec()) {
        // Clearing the flag on success lets the next run of failures be logged once again.
        m_writeFailureTold = false;
        // A statement that ran but changed no row counts as not saved.
        return query.numRowsAffected() > 0;
    }
    // A store that cannot be opened for writing says so when it opens; one that stops taking
    // writes (a disk that fills) says so here, once until a save succeeds again.
    const QSqlError error = query.lastError();
    // exchange returns the earlier flag, so of several failing saves on any threads only the first
    // since the last success logs. Other kinds of error return false without a log.
    if (SqlErrorCause::isWriteFailure(error) && !m_writeFailureTold.exchange(true)) {
        qWarning("A value cannot be saved in the database %s: %s", qUtf8Printable(m_manager->database().databaseName()),
            qUtf8Printable(SqlErrorCause::withCause(error, query.driver()).text()));
    }
    return false;
}

SqlTableQueryResult SqlTable::select(const QString& columns, const QString& where, const Values& boundValues) const
{
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + m_tableName;
    if (!where.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + where;
    }
    // Made with its query at once: a default-made query would look up Qt's default connection.
    SqlTableQueryResult result {m_manager->createQuery(sql), QSqlRecord(), false};
    bindValues(result.query, boundValues);
    result.ok = result.query.exec();
    // On failure the record stays empty, so columnValue gives an invalid value for every name.
    if (result.ok) {
        result.record = result.query.record();
    }
    return result;
}

QVariant SqlTable::columnValue(const SqlTableQueryResult& result, const QString& column) const
{
    const int index = result.record.indexOf(column);
    // indexOf gives -1 for an unknown name, as it does for every name in a failed select's empty
    // record. The query must already stand on a row.
    return index < 0 ? QVariant() : result.query.value(index);
}

bool SqlTable::execute(const QString& sql) const
{
    QSqlQuery query = m_manager->createQuery(sql);
    return query.exec();
}
