// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDateTime>
#include <QString>

/**
 * The files of a SQLite store that is to be replaced: kept aside byte for byte, the file with its
 * journals, in one folder beside it that carries the time, and then replaced by a new file. At every
 * moment either the old store is in place or its kept copy is complete. One thread.
 */
class DamagedSqlFile
{
public:
    explicit DamagedSqlFile(const QString& filePath);

    /**
     * Copies the file and its journals into a folder made under a temporary name and renamed into
     * place once complete; the originals stay as they are. False, with errorString, when it failed.
     */
    bool keepAside(const QDateTime& when);
    /** The folder that holds the kept copy. */
    QString keptPath() const;
    /**
     * Renames the store file newFile, which has no journals and lies on the same file system, to
     * the kept one's name, with its permissions: the old journals are removed first, so that no
     * log of the old store is ever played into the new one.
     */
    bool replaceWith(const QString& newFile);
    /**
     * Marks a step of a repair. A test names one in the variable TAV_TEST_STORE_REPAIR_KILL_AT,
     * and the process kills itself there, as a power cut or a kill by the system would end it.
     */
    static void reachStep(const char* step);
    QString errorString() const;

    /** Removes what a repair that was cut short left beside the file: its unfinished folders. */
    static void removeLeftovers(const QString& filePath);
    /** The pattern of the names of the unfinished folders beside filePath, for making one. */
    static QString unfinishedFolderTemplate(const QString& filePath);

private:
    QString freeName(const QDateTime& when) const;
    bool copyInto(const QString& folder);

    const QString m_filePath;
    QString m_keptPath;
    QString m_error;
};
