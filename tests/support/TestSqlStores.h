// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/**
 * SQLite files for store tests, made and read as a user's tools would: the sqlite3 program, a log
 * of another database, a page of a table overwritten, a copy of a file read without its journals.
 */
class TestSqlStores
{
public:
    /** What the sqlite3 program prints for sql on the file at path, trimmed. */
    static QString sqlite(const QString& path, const QString& sql);
    /** The write-ahead log of another database, made in folder, as a copy taken while its writer was open. */
    static QByteArray logOfAnotherDatabase(const QString& folder);
    /** Overwrites a leaf page of table in the middle of the file; the rows it held, -1 when it failed. */
    static int overwriteLeafPage(const QString& path, const QString& table);
    /** The settings rows, "Name=Value" by name, of a copy of the file alone, as a backup of it holds them. */
    static QStringList settingsInFileAlone(const QString& path);
};
