// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/** Whole files read and written by tests that prepare fixtures byte by byte. */
namespace TestFiles
{
/** The file's bytes; empty when it cannot be read. */
inline QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Replaces the file's bytes; false when not all could be written. */
inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace TestFiles
