// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "corelink/AbstractError.h"

class QSaveFile;

/**
 * Writes a download into a file as the data arrives: into a temporary file beside it, private to
 * the user, that takes the file's name only once everything has been written and synced to disk.
 * Anything that stops short (a failure, a stop, the writer's end) leaves no file behind. One thread.
 */
class DownloadFileWriter
{
public:
    DownloadFileWriter();
    ~DownloadFileWriter();
    DownloadFileWriter(const DownloadFileWriter&) = delete;
    DownloadFileWriter& operator=(const DownloadFileWriter&) = delete;

    /** A safe file name for the URL path's last segment: never empty, never a path. */
    static QString fileNameFor(const QString& urlFileName);

    /** Starts the file folder/name; false with error() set when it cannot be created. */
    bool open(const QString& folder, const QString& name);
    bool write(const QByteArray& data);
    /** Gives the written file its name; false with error() set when that fails. */
    bool commit();
    /** Drops what was written. */
    void cancel();
    bool isOpen() const;
    /** A "QtFileError" error with Qt's file error code, or code 0. */
    AbstractError error() const;

private:
    void setError(const QByteArray& location);

    std::unique_ptr<QSaveFile> m_file;
    AbstractError m_error;
    qint64 m_written = 0;
    /** Where the part not yet handed to the disk's writeback begins. */
    qint64 m_writebackFrom = 0;
};
