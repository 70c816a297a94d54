// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlDatabase>
#include <QString>

/**
 * Carries what can still be read of a damaged SQLite store into a new one: its tables, indexes and
 * every row that reads, row by row, so that one bad page loses only the rows on it. One thread.
 */
class SqlStoreSalvage
{
public:
    /** connectionName is the first half of the names of the two connections it opens. */
    SqlStoreSalvage(const QString& sourcePath, const QString& targetPath, const QString& connectionName);

    /**
     * Makes the new store at the target path, a single file without journals; false when it
     * cannot be made. An empty or unreadable source gives an empty store.
     */
    bool run();
    int rowCount() const;
    QString errorString() const;

private:
    /** Carries the layout, schema and rows of source, when there is one, into target. */
    bool carry(QSqlDatabase* source, QSqlDatabase& target);
    void carryTable(QSqlDatabase& source, QSqlDatabase& target, const QString& table);
    static QString insertStatement(const QString& table, const QStringList& names);
    bool carryRow(QSqlDatabase& target, const QString& insertStatement, const QSqlQuery& row, int values);

    const QString m_sourcePath;
    const QString m_targetPath;
    const QString m_connectionName;
    int m_rowCount = 0;
    QString m_error;
};
