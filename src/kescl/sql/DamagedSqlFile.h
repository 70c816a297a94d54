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
    /** Copies the kept file and its log into folder, to be read there. */
    bool copyKept(const QString& folder);
    /** The folder that holds the kept copy. */
    QString keptPath() const;
    /**
     * Puts the store file newFile, which has no journals and lies alone, under the store's file
     * name, in a folder of its own on the same file system, in the kept one's place, with its permissions: its folder
     * first takes a name beside the store that a later run finishes a cut-short repair with; then the old journals go,
     * so that no log of the old store is ever played into the new one, and newFile takes the store's name.
     */
    bool replaceWith(const QString& newFile);
    /** Finishes a replacement that a kill cut short, whose new store lies ready beside the store. */
    bool finishReplacement();
    /** Whether a replacement that was cut short lies ready beside filePath. */
    static bool hasReadyReplacement(const QString& filePath);
    /** Removes the kept copies of filePath but the three newest. */
    static void removeOldCopies(const QString& filePath);
    /** Marks a step of a repair; test builds can end the process there. */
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
