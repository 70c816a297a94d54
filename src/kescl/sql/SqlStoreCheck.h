// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>
#include <QStringList>

/**
 * Judges a SQLite store before a run uses it, on copies in a scratch folder so that the store's own
 * files are never written: whether its log belongs to the file, whether its pages pass SQLite's
 * quick check, and whether it holds the program's tables. One thread.
 */
class SqlStoreCheck
{
public:
    enum class Verdict
    {
        /** Sound, new or empty: to be used as it is. */
        Sound,
        /** Not looked at: the copies could not be made. */
        Unchecked,
        /** Not a database, or pages that fail the quick check. */
        Damaged,
        /** A write-ahead log that does not belong to the file. */
        ForeignLog,
        /** A database that holds none of the program's tables. */
        ForeignFile
    };

    /** ownTables names the program's tables; connectionName is the first half of the checks' connection names. */
    SqlStoreCheck(const QString& filePath, const QStringList& ownTables, const QString& connectionName);

    /** Judges the store with copies made in scratchFolder, which the caller removes afterwards. */
    Verdict run(const QString& scratchFolder);
    /** What was found, for the log. */
    QString reason() const;
    /** The copy whose readable rows belong in a new store; empty when none does. */
    QString salvageSource() const;

private:
    Verdict judge(const QString& scratchFolder);
    bool copyStore(const QString& folder, bool withLog) const;
    QString copyPath(const QString& folder) const;

    const QString m_filePath;
    const QStringList m_ownTables;
    const QString m_connectionName;
    QString m_reason;
    QString m_salvageSource;
};
