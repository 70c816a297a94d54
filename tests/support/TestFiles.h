// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/** Whole files read and written in one step, for tests that prepare or inspect files. */
class TestFiles
{
public:
    /** The file's content; empty when it cannot be read. */
    static QByteArray read(const QString& path);
    /** Replaces the file's content; false when not all of it was written. */
    static bool write(const QString& path, const QByteArray& data);
    /**
     * The files below folder, hidden ones too, as sorted relative paths: what an installer put
     * there. The folder's install lock and status, which every install leaves, are left out.
     */
    static QStringList installedFiles(const QString& folder);
    /** Every file and folder below root, hidden ones too, as sorted paths relative to it. */
    static QStringList entriesBelow(const QString& root);
    /** The bytes of disk the file takes, as du counts them; -1 when unknown. A hole takes none. */
    static qint64 allocatedBytes(const QString& path);
    /** Makes a FIFO at path, as mkfifo does. */
    static bool makeFifo(const QString& path);
    /** Whether path is something that is neither a plain file, a folder nor a link (a FIFO, a socket). */
    static bool isSpecialFile(const QString& path);
    /** Whether the folder's or file's permissions are exactly the owner's (read, write and for a folder enter). */
    static bool isOwnerOnly(const QString& path);
    /**
     * A template for a QTemporaryDir of a short name right in the temporary folder, for local
     * sockets: a socket's path must stay within 107 bytes, and a test's own temporary folders
     * are named after the long name of its program.
     */
    static QString socketFolderTemplate();
};
