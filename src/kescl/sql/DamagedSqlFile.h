// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDateTime>
#include <QString>

class SqlStoreLock;

/**
 * The files of a SQLite store that is to be repaired: kept aside byte for byte, the file with its
 * journals, in one folder beside it that carries the time and a number that counts the copies,
 * and then given the content of a new store in place. Nothing of it is kept for a later run to
 * finish: until the new content commits, the old store is in place with its journals. All of it
 * under the store's lock. One thread.
 */
class DamagedSqlFile
{
public:
    explicit DamagedSqlFile(const QString& filePath);

    /**
     * Copies the file, read through its held lock, and its journals into a folder made under a
     * temporary name and renamed into place once complete; the originals stay as they are. The
     * copy is numbered past every copy kept before it. False, with errorString, when it failed.
     */
    bool keepAside(const QDateTime& when, SqlStoreLock& lock);
    /** Copies the kept file and its log into folder, to be read there. */
    bool copyKept(const QString& folder);
    /** The folder that holds the kept copy. */
    QString keptPath() const;
    /**
     * Gives the store the content of newFile, a store without journals, through SQLite in one
     * transaction of the held lock's connection: the store's file is never swapped and its
     * journals are left to SQLite, so a cut leaves the old content with its log or the new.
     */
    bool replaceWith(const QString& newFile, SqlStoreLock& lock);
    /**
     * Removes the kept copies of filePath but the three newest by their numbers, whatever time
     * their names carry; keptPath, the copy just made, always stays.
     */
    static void removeOldCopies(const QString& filePath, const QString& keptPath);
    /** Marks a step of a repair; test builds can end the process there. */
    static void reachStep(const char* step);
    QString errorString() const;

    /** Removes what a repair that was cut short left beside the file: its unfinished folders. */
    static void removeLeftovers(const QString& filePath);
    /** The pattern of the names of the unfinished folders beside filePath, for making one. */
    static QString unfinishedFolderTemplate(const QString& filePath);

private:
    QString freeName(const QDateTime& when) const;
    bool copyInto(const QString& folder, SqlStoreLock& lock);

    const QString m_filePath;
    QString m_keptPath;
    QString m_error;
};
