// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/DamagedSqlFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace
{
// What SQLite keeps beside a database file: its write-ahead log, the log's index and the rollback
// journal. They belong to the damaged file and travel with it.
const QStringList kCompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}
} // namespace

DamagedSqlFile::DamagedSqlFile(const QString& filePath)
    : m_filePath(filePath)
{
}

bool DamagedSqlFile::moveAside(const QDateTime& when)
{
    m_movedPath.clear();
    m_error.clear();
    const QFileDevice::Permissions permissions = QFile::permissions(m_filePath);
    const QString target = freeName(when);
    // The journals go first: a log left beside a new file of the old name would be played into it.
    QFile damaged(m_filePath);
    if (!moveCompanions(m_filePath, target) || !damaged.rename(target)) {
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("%1 cannot be renamed: %2").arg(m_filePath, damaged.errorString());
        }
        // Whatever moved goes back to the file it belongs to.
        const QString error = m_error;
        moveCompanions(target, m_filePath);
        m_error = error;
        return false;
    }
    m_movedPath = target;
    // The new file gets the old one's permissions; SQLite gives them to the journals it makes.
    QFile fresh(m_filePath);
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !fresh.setPermissions(permissions)) {
        m_error = QStringLiteral("%1 cannot be made: %2").arg(m_filePath, fresh.errorString());
        return false;
    }
    return true;
}

QString DamagedSqlFile::movedPath() const
{
    return m_movedPath;
}

QString DamagedSqlFile::errorString() const
{
    return m_error;
}

QString DamagedSqlFile::freeName(const QDateTime& when) const
{
    const QString base = QStringLiteral("%1.damaged-%2")
                             .arg(m_filePath, when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    QString name = base;
    const auto anyTaken = [](const QString& candidate) {
        if (isTaken(candidate)) {
            return true;
        }
        for (const QString& suffix : kCompanionSuffixes) {
            if (isTaken(candidate + suffix)) {
                return true;
            }
        }
        return false;
    };
    for (int n = 2; anyTaken(name); ++n) {
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    return name;
}

bool DamagedSqlFile::moveCompanions(const QString& from, const QString& to)
{
    for (const QString& suffix : kCompanionSuffixes) {
        QFile companion(from + suffix);
        if (!isTaken(companion.fileName())) {
            continue;
        }
        if (!companion.rename(to + suffix)) {
            m_error = QStringLiteral("%1 cannot be renamed: %2").arg(companion.fileName(), companion.errorString());
            return false;
        }
    }
    return true;
}
