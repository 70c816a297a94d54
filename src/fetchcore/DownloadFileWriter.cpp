// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "fetchcore/DownloadFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "fetchcore/FileWriteback.h"

namespace
{
const QString kFallbackName = QStringLiteral("download");
// How much written data may wait before the disk is asked to start on it: large enough that the
// request costs nothing per chunk, small enough that the sync at the end finds little left to do.
constexpr qint64 kWritebackStep = 8 * 1024 * 1024;
} // namespace

DownloadFileWriter::DownloadFileWriter() = default;

DownloadFileWriter::~DownloadFileWriter()
{
    cancel();
}

QString DownloadFileWriter::fileNameFor(const QString& urlFileName)
{
    // Whatever the URL decodes to, only its last component may name the file.
    QString name = QFileInfo(urlFileName).fileName();
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return kFallbackName;
    }
    return name;
}

bool DownloadFileWriter::open(const QString& folder, const QString& name)
{
    cancel();
    m_error = AbstractError();
    m_written = 0;
    m_writebackFrom = 0;
    // The data goes to a temporary file of mode 0600 in the folder, renamed over the name at the end.
    m_file = std::make_unique<QSaveFile>(QDir(folder).filePath(name));
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        setError(ABSTRACT_ERROR_LOCATION);
        m_file.reset();
        return false;
    }
    // Private to the user whatever the umask, or the mode of a file it replaces, would give.
    if (!m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        setError(ABSTRACT_ERROR_LOCATION);
        cancel();
        return false;
    }
    return true;
}

bool DownloadFileWriter::write(const QByteArray& data)
{
    if (!m_file) {
        return false;
    }
    if (m_file->write(data) != data.size()) {
        setError(ABSTRACT_ERROR_LOCATION);
        cancel();
        return false;
    }
    m_written += data.size();
    // The commit syncs the file before it takes its name; left alone, the disk would only start on
    // the whole download then, and the end of every large download would wait for all of it.
    if (m_written - m_writebackFrom >= kWritebackStep) {
        FileWriteback::start(m_file->handle(), m_writebackFrom, m_written - m_writebackFrom);
        m_writebackFrom = m_written;
    }
    return true;
}

bool DownloadFileWriter::commit()
{
    if (!m_file) {
        return false;
    }
    const bool committed = m_file->commit();
    if (!committed) {
        setError(ABSTRACT_ERROR_LOCATION);
    }
    m_file.reset();
    return committed;
}

void DownloadFileWriter::cancel()
{
    if (!m_file) {
        return;
    }
    // Closing without a commit removes the temporary file.
    m_file->cancelWriting();
    m_file.reset();
}

bool DownloadFileWriter::isOpen() const
{
    return m_file != nullptr;
}

AbstractError DownloadFileWriter::error() const
{
    return m_error;
}

void DownloadFileWriter::setError(const QByteArray& location)
{
    const QString text = QStringLiteral("%1: %2").arg(m_file->fileName(), m_file->errorString());
    m_error = AbstractError(static_cast<qint32>(m_file->error()), "QtFileError", location, text.toUtf8());
}
