// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/DamagedSqlFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

namespace
{
// What SQLite keeps beside a database file: its write-ahead log, the log's index and the rollback
// journal. They belong to the file and are kept with it.
const QStringList kCompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
const QString kUnfinishedInfix = QStringLiteral(".unfinished-");

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Written through a file that is flushed to the disk before it takes the name: a copy that a kill
// cut short never carries the final name.
bool copyDurably(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(from, source.errorString());
        return false;
    }
    if (!target.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be made: %2").arg(to, target.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 16;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            *error = QStringLiteral("%1 cannot be copied to %2: %3")
                         .arg(from, to,
                             source.error() != QFileDevice::NoError ? source.errorString() : target.errorString());
            return false;
        }
    }
    if (!target.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(to, target.errorString());
        return false;
    }
    return true;
}
} // namespace

DamagedSqlFile::DamagedSqlFile(const QString& filePath)
    : m_filePath(filePath)
{
}

bool DamagedSqlFile::keepAside(const QDateTime& when)
{
    m_keptPath.clear();
    m_error.clear();
    QTemporaryDir unfinished(unfinishedFolderTemplate(m_filePath));
    if (!unfinished.isValid()) {
        m_error = QStringLiteral("A folder beside %1 cannot be made: %2").arg(m_filePath, unfinished.errorString());
        return false;
    }
    if (!copyInto(unfinished.path())) {
        return false;
    }
    reachStep("copied");
    const QString target = freeName(when);
    if (!QDir().rename(unfinished.path(), target)) {
        m_error = QStringLiteral("%1 cannot be renamed to %2").arg(unfinished.path(), target);
        return false;
    }
    unfinished.setAutoRemove(false);
    m_keptPath = target;
    return true;
}

QString DamagedSqlFile::keptPath() const
{
    return m_keptPath;
}

bool DamagedSqlFile::replaceWith(const QString& newFile)
{
    m_error.clear();
    // The new file gets the old one's permissions; SQLite gives them to the journals it makes.
    if (QFileInfo::exists(m_filePath) && !QFile::setPermissions(newFile, QFile::permissions(m_filePath))) {
        m_error = QStringLiteral("The permissions of %1 cannot be set").arg(newFile);
        return false;
    }
    for (const QString& suffix : kCompanionSuffixes) {
        const QString companion = m_filePath + suffix;
        // A folder in a journal's place is no journal of the store: it stays as it is.
        if (QFileInfo(companion).isDir() && !QFileInfo(companion).isSymLink()) {
            continue;
        }
        if (isTaken(companion) && !QFile::remove(companion)) {
            m_error = QStringLiteral("%1 cannot be removed").arg(companion);
            return false;
        }
    }
    reachStep("journals-removed");
    // One step that takes the old file's name: there is always a whole file under it.
    if (std::rename(QFile::encodeName(newFile).constData(), QFile::encodeName(m_filePath).constData()) != 0) {
        m_error = QStringLiteral("%1 cannot be renamed to %2: %3")
                      .arg(newFile, m_filePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void DamagedSqlFile::reachStep(const char* step)
{
    static const QByteArray killAt = qgetenv("TAV_TEST_STORE_REPAIR_KILL_AT");
    if (!killAt.isEmpty() && killAt == step) {
        std::raise(SIGKILL);
    }
}

QString DamagedSqlFile::errorString() const
{
    return m_error;
}

void DamagedSqlFile::removeLeftovers(const QString& filePath)
{
    const QFileInfo file(filePath);
    QDir folder = file.absoluteDir();
    const QStringList names = folder.entryList({file.fileName() + kUnfinishedInfix + QLatin1Char('*')},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QFileInfo entry(folder.filePath(name));
        if (entry.isSymLink()) {
            QFile::remove(entry.filePath());
        } else {
            QDir(entry.filePath()).removeRecursively();
        }
    }
}

QString DamagedSqlFile::unfinishedFolderTemplate(const QString& filePath)
{
    return filePath + kUnfinishedInfix + QStringLiteral("XXXXXX");
}

QString DamagedSqlFile::freeName(const QDateTime& when) const
{
    const QString base = QStringLiteral("%1.damaged-%2")
                             .arg(m_filePath, when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    QString name = base;
    for (int n = 2; isTaken(name); ++n) {
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    return name;
}

bool DamagedSqlFile::copyInto(const QString& folder)
{
    const QString name = QFileInfo(m_filePath).fileName();
    QStringList suffixes = kCompanionSuffixes;
    suffixes.prepend(QString());
    for (const QString& suffix : suffixes) {
        const QFileInfo original(m_filePath + suffix);
        // Only plain files are the store's; a folder or a link in a journal's place is not copied.
        if (!original.isFile() || original.isSymLink()) {
            continue;
        }
        if (!copyDurably(original.filePath(), QDir(folder).filePath(name + suffix), &m_error)) {
            return false;
        }
        reachStep("copying");
    }
    return true;
}
