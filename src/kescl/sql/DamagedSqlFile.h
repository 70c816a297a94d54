// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QDateTime>
#include <QString>

/**
 * Moves a damaged SQLite file aside, together with its journals, to a name beside it that carries
 * the time, and leaves an empty file in its place for a new store. Nothing is deleted.
 */
class DamagedSqlFile
{
public:
    explicit DamagedSqlFile(const QString& filePath);

    /** True when the file was moved and the empty one made; otherwise errorString says why. */
    bool moveAside(const QDateTime& when);
    /** Where the file went. */
    QString movedPath() const;
    QString errorString() const;

private:
    QString freeName(const QDateTime& when) const;
    bool moveCompanions(const QString& from, const QString& to);

    const QString m_filePath;
    QString m_movedPath;
    QString m_error;
};
