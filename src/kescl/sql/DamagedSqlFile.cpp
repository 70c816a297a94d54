// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/DamagedSqlFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include "kescl/sql/SqlStoreFiles.h"

namespace
{
const QString kUnfinishedInfix = QStringLiteral(".unfinished-");
const QString kKeptInfix = QStringLiteral(".damaged-");
const QString kReplacementSuffix = QStringLiteral(".replacement");
constexpr int kKeptCopies = 3;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

#ifdef TAV_TEST_SEAMS
// Test builds only: a test names a step in TAV_TEST_STORE_REPAIR_KILL_AT and the process kills
// itself there, as a power cut or a kill by the system would end it.
void killAtStep(const char* step)
{
    static const QByteArray killAt = qgetenv("TAV_TEST_STORE_REPAIR_KILL_AT");
    if (!killAt.isEmpty() && killAt == step) {
        std::raise(SIGKILL);
    }
}
#else
void killAtStep(const char*)
{
}
#endif

// Flushes a folder's entries, so that a rename in it outlasts a power cut.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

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
    const qint64 size = source.size();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        // A run of zeros is skipped, not written: the holes of a sparse file stay holes.
        const bool zeros = !chunk.isEmpty() && std::all_of(chunk.cbegin(), chunk.cend(), [](char c) { return c == 0; });
        if (zeros && target.seek(target.pos() + chunk.size())) {
            continue;
        }
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            *error = QStringLiteral("%1 cannot be copied to %2: %3")
                         .arg(from, to,
                             source.error() != QFileDevice::NoError ? source.errorString() : target.errorString());
            return false;
        }
    }
    if (target.size() < size && !target.resize(size)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(to, target.errorString());
        return false;
    }
    if (!target.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(to, target.errorString());
        return false;
    }
    // Inside a folder only the user can enter, until it is private too.
    if (!QFile::setPermissions(to, kPrivateFile)) {
        *error = QStringLiteral("The permissions of %1 cannot be set").arg(to);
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

bool DamagedSqlFile::copyKept(const QString& folder)
{
    m_error.clear();
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("%1 cannot be made").arg(folder);
        return false;
    }
    const QString name = QFileInfo(m_filePath).fileName();
    // Without the file there is nothing to judge: an empty folder would pass for an empty store.
    const QString keptFile = QDir(m_keptPath).filePath(name);
    if (!QFileInfo(keptFile).isFile()) {
        m_error = QStringLiteral("%1 is missing").arg(keptFile);
        return false;
    }
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        const QString kept = QDir(m_keptPath).filePath(name + suffix);
        if (QFileInfo(kept).isFile() && !copyDurably(kept, QDir(folder).filePath(name + suffix), &m_error)) {
            return false;
        }
    }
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
    // From here on the new store lies ready under a name that a later run finishes the repair
    // with: a cut between removing the old journals and the rename loses none of the rows that
    // only the old log held, which the new store carries.
    const QString ready = m_filePath + kReplacementSuffix;
    QDir(ready).removeRecursively();
    QFile::remove(ready);
    const QString readyFolder = QFileInfo(newFile).absolutePath();
    if (!QDir().rename(readyFolder, ready)) {
        m_error = QStringLiteral("%1 cannot be renamed to %2").arg(readyFolder, ready);
        return false;
    }
    syncFolder(QFileInfo(m_filePath).absolutePath());
    reachStep("made");
    return finishReplacement();
}

bool DamagedSqlFile::finishReplacement()
{
    const QString ready = m_filePath + kReplacementSuffix;
    const QString made = QDir(ready).filePath(QFileInfo(m_filePath).fileName());
    for (const QString& suffix : SqlStoreFiles::companionSuffixes()) {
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
    if (std::rename(QFile::encodeName(made).constData(), QFile::encodeName(m_filePath).constData()) != 0) {
        m_error = QStringLiteral("%1 cannot be renamed to %2: %3")
                      .arg(made, m_filePath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    syncFolder(QFileInfo(m_filePath).absolutePath());
    reachStep("replaced");
    QDir(ready).removeRecursively();
    return true;
}

bool DamagedSqlFile::hasReadyReplacement(const QString& filePath)
{
    const QFileInfo made(QDir(filePath + kReplacementSuffix).filePath(QFileInfo(filePath).fileName()));
    return made.isFile() && !made.isSymLink() && !QFileInfo(filePath + kReplacementSuffix).isSymLink();
}

void DamagedSqlFile::reachStep(const char* step)
{
    killAtStep(step);
}

QString DamagedSqlFile::errorString() const
{
    return m_error;
}

void DamagedSqlFile::removeLeftovers(const QString& filePath)
{
    // A replacement folder without its file: the repair got to its end but for this.
    const QFileInfo ready(filePath + kReplacementSuffix);
    if ((ready.exists() || ready.isSymLink()) && !hasReadyReplacement(filePath)) {
        if (ready.isSymLink() || !ready.isDir()) {
            QFile::remove(ready.filePath());
        } else {
            QDir(ready.filePath()).removeRecursively();
        }
    }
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

void DamagedSqlFile::removeOldCopies(const QString& filePath)
{
    const QFileInfo file(filePath);
    QDir folder = file.absoluteDir();
    static const QRegularExpression name(QStringLiteral("^\\d{8}T\\d{6}Z(?:-(\\d+))?$"));
    struct Copy
    {
        QString time;
        int n;
        QString path;
    };
    QVector<Copy> copies;
    const QString prefix = file.fileName() + kKeptInfix;
    for (const QString& entry : folder.entryList(
             {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = name.match(entry.mid(prefix.size()));
        const QFileInfo info(folder.filePath(entry));
        if (match.hasMatch() && info.isDir() && !info.isSymLink()) {
            const int n = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
            copies.append({entry.mid(prefix.size(), 16), n, info.filePath()});
        }
    }
    // Newest first: by the time in the name, then by the number of a second copy of one second.
    std::sort(copies.begin(), copies.end(),
        [](const Copy& a, const Copy& b) { return a.time != b.time ? a.time > b.time : a.n > b.n; });
    for (int i = kKeptCopies; i < copies.size(); ++i) {
        QDir(copies[i].path).removeRecursively();
    }
}

QString DamagedSqlFile::freeName(const QDateTime& when) const
{
    const QString base = QStringLiteral("%1%2%3").arg(
        m_filePath, kKeptInfix, when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    // Numbered past the highest copy of the same second: a lower name that pruning freed would
    // come back as the oldest of them, and be the next one pruned.
    const QFileInfo first(base);
    const QRegularExpression numbered(QStringLiteral("^%1-(\\d+)$").arg(QRegularExpression::escape(first.fileName())));
    int highest = isTaken(base) ? 1 : 0;
    for (const QString& entry : first.absoluteDir().entryList({first.fileName() + QStringLiteral("-*")},
             QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = numbered.match(entry);
        if (match.hasMatch()) {
            highest = std::max(highest, match.captured(1).toInt());
        }
    }
    QString name = highest == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(highest + 1);
    for (int n = highest + 2; isTaken(name); ++n) {
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    }
    return name;
}

bool DamagedSqlFile::copyInto(const QString& folder)
{
    const QString name = QFileInfo(m_filePath).fileName();
    QStringList suffixes = SqlStoreFiles::companionSuffixes();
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
