// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDateTime>
#include <QString>

class SqlStoreLock;

/**
 * The files of a SQLite store that is to be repaired: kept aside byte for byte, the file with its
 * journals, in one folder beside it that carries the time and a number that counts the copies,
 * and then given the content of a new store in place. At every moment either the old store is in
 * place or its kept copy is complete. All of it under the store's lock. One thread.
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
     * Gives the store the content of newFile, a store without journals that lies alone in a folder
     * of its own on the same file system: its folder first takes a name beside the store that a
     * later run finishes a cut-short repair with; then the old journals go, so that no log of the
     * old store is ever played into the new content, and the content goes into the store's own
     * file through SQLite, under the held lock. The file itself is never swapped: another
     * program that has it open reads and writes the new content.
     */
    bool replaceWith(const QString& newFile, SqlStoreLock& lock);
    /** Finishes a replacement that a kill cut short, whose new store lies ready beside the store. */
    bool finishReplacement(SqlStoreLock& lock);
    /** Whether a replacement that was cut short lies ready beside filePath. */
    static bool hasReadyReplacement(const QString& filePath);
    /**
     * Whether the store's file and its log are still as they were when the ready replacement was
     * made, or as the repair itself left them: else another program has written since, and the
     * replacement would undo that.
     */
    bool replacementFits() const;
    /** Removes a ready replacement that no longer fits; the kept copy holds what it was made from. */
    static void dropReplacement(const QString& filePath);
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
