// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/DamagedSqlFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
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
#include "kescl/sql/SqlStoreLock.h"

namespace
{
const QString kUnfinishedInfix = QStringLiteral(".unfinished-");
const QString kKeptInfix = QStringLiteral(".damaged-");
const QString kCopyNumberName = QStringLiteral("copy-number");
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

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Reads size bytes at offset into data; bytes past the end read as zeros.
using ReadAt = std::function<bool(qint64 offset, char* data, int size)>;

// Written through a file that is flushed to the disk before it takes the name: a copy that a kill
// cut short never carries the final name.
bool copyDurably(const ReadAt& read, qint64 size, const QString& from, const QString& to, QString* error)
{
    if (size < 0) {
        *error = QStringLiteral("The size of %1 cannot be told").arg(from);
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be made: %2").arg(to, target.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk;
    for (qint64 offset = 0; offset < size; offset += kChunk) {
        chunk.resize(int(std::min(kChunk, size - offset)));
        if (!read(offset, chunk.data(), chunk.size())) {
            *error = QStringLiteral("%1 cannot be read").arg(from);
            return false;
        }
        // A run of zeros is skipped, not written: the holes of a sparse file stay holes.
        static const QByteArray kZeros(int(kChunk), '\0');
        const bool zeros = std::memcmp(chunk.constData(), kZeros.constData(), size_t(chunk.size())) == 0;
        if (zeros && target.seek(target.pos() + chunk.size())) {
            continue;
        }
        if (target.write(chunk) != chunk.size()) {
            *error = QStringLiteral("%1 cannot be copied to %2: %3").arg(from, to, target.errorString());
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

// A plain file only, opened without waiting: a FIFO in a journal's place is no journal.
bool copyPlainFile(const QString& from, const QString& to, QString* error)
{
    const int fd = SqlStoreFiles::openPlainFile(from, O_RDONLY, error);
    if (fd < 0) {
        return false;
    }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const bool copied = size >= 0
        && copyDurably(
            [fd](qint64 offset, char* data, int size) {
                while (size > 0) {
                    const ssize_t got = ::pread(fd, data, size_t(size), off_t(offset));
                    if (got < 0 && errno == EINTR) {
                        continue;
                    }
                    if (got < 0) {
                        return false;
                    }
                    if (got == 0) {
                        std::fill(data, data + size, '\0');
                        return true;
                    }
                    data += got;
                    offset += got;
                    size -= int(got);
                }
                return true;
            },
            qint64(size), from, to, error);
    ::close(fd);
    return copied;
}

// The number a kept copy carries in its folder; 0 for one without, as earlier versions kept them,
// and for one past any count of repairs, which no run of this program wrote: taken as it stands, it
// would leave no number above it for the next copy.
qint64 copyNumber(const QString& folder)
{
    QString error;
    const int fd = SqlStoreFiles::openPlainFile(QDir(folder).filePath(kCopyNumberName), O_RDONLY, &error);
    if (fd < 0) {
        return 0;
    }
    char text[32] = {};
    const ssize_t got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    constexpr qint64 kHighestCopyNumber = std::numeric_limits<qint32>::max();
    const qint64 number = got > 0 ? QByteArray(text, int(got)).trimmed().toLongLong() : 0;
    return number > 0 && number <= kHighestCopyNumber ? number : 0;
}

// The kept copies of filePath: folders named with the time of their making.
QStringList keptFolders(const QString& filePath)
{
    const QFileInfo file(filePath);
    QDir folder = file.absoluteDir();
    static const QRegularExpression name(QStringLiteral("^\\d{8}T\\d{6}Z(?:-(\\d+))?$"));
    const QString prefix = file.fileName() + kKeptInfix;
    QStringList folders;
    for (const QString& entry : folder.entryList(
             {prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QFileInfo info(folder.filePath(entry));
        if (name.match(entry.mid(prefix.size())).hasMatch() && info.isDir() && !info.isSymLink()) {
            folders << info.filePath();
        }
    }
    return folders;
}
} // namespace

DamagedSqlFile::DamagedSqlFile(const QString& filePath)
    : m_filePath(filePath)
{
}

bool DamagedSqlFile::keepAside(const QDateTime& when, SqlStoreLock& lock)
{
    m_keptPath.clear();
    m_error.clear();
    QTemporaryDir unfinished(unfinishedFolderTemplate(m_filePath));
    if (!unfinished.isValid()) {
        m_error = QStringLiteral("A folder beside %1 cannot be made: %2").arg(m_filePath, unfinished.errorString());
        return false;
    }
    if (!copyInto(unfinished.path(), lock)) {
        return false;
    }
    // Counted, not dated: a clock set back names a copy as if it were the oldest.
    qint64 number = 0;
    for (const QString& kept : keptFolders(m_filePath)) {
        number = std::max(number, copyNumber(kept));
    }
    QSaveFile numberFile(QDir(unfinished.path()).filePath(kCopyNumberName));
    if (!numberFile.open(QIODevice::WriteOnly) || numberFile.write(QByteArray::number(number + 1) + '\n') < 0
        || !numberFile.commit() || !QFile::setPermissions(numberFile.fileName(), kPrivateFile)) {
        m_error = QStringLiteral("%1 cannot be written: %2").arg(numberFile.fileName(), numberFile.errorString());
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
        if (QFileInfo(kept).isFile() && !copyPlainFile(kept, QDir(folder).filePath(name + suffix), &m_error)) {
            return false;
        }
    }
    return true;
}

QString DamagedSqlFile::keptPath() const
{
    return m_keptPath;
}

bool DamagedSqlFile::replaceWith(const QString& newFile, SqlStoreLock& lock)
{
    m_error.clear();
    // The store's journals stay as they are: SQLite plays or rolls them back itself, and until the
    // transaction commits they hold the old content, its log's rows among them.
    if (!lock.restoreFrom(newFile)) {
        m_error = QStringLiteral("%1 cannot be put into %2: %3").arg(newFile, m_filePath, lock.errorString());
        return false;
    }
    reachStep("replaced");
    return true;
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
    // Earlier versions put a new store beside the file under this name; its kept copy holds all it
    // was made from.
    const QFileInfo ready(filePath + QStringLiteral(".replacement"));
    if (ready.isDir() && !ready.isSymLink()) {
        QDir(ready.filePath()).removeRecursively();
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

void DamagedSqlFile::removeOldCopies(const QString& filePath, const QString& keptPath)
{
    struct Copy
    {
        qint64 number;
        QString time;
        int second;
        QString path;
    };
    QVector<Copy> copies;
    const QString kept = QFileInfo(keptPath).absoluteFilePath();
    const QString prefix = QFileInfo(filePath).fileName() + kKeptInfix;
    static const QRegularExpression secondCopy(QStringLiteral("-(\\d+)$"));
    for (const QString& folder : keptFolders(filePath)) {
        if (QFileInfo(folder).absoluteFilePath() == kept) {
            continue;
        }
        const QString name = QFileInfo(folder).fileName();
        const QRegularExpressionMatch second = secondCopy.match(name);
        copies.append({copyNumber(folder), name.mid(prefix.size(), 16),
            second.hasMatch() ? second.captured(1).toInt() : 1, folder});
    }
    // Newest first: by number; copies of earlier versions, without one, by the time in their names.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        if (a.number != b.number) {
            return a.number > b.number;
        }
        return a.time != b.time ? a.time > b.time : a.second > b.second;
    });
    for (int i = kKeptCopies - (keptPath.isEmpty() ? 0 : 1); i < copies.size(); ++i) {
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

bool DamagedSqlFile::copyInto(const QString& folder, SqlStoreLock& lock)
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
        const QString to = QDir(folder).filePath(name + suffix);
        // The file itself through the lock: closing a descriptor of it of our own would let go of the lock.
        const bool copied = suffix.isEmpty()
            ? copyDurably([&lock](qint64 offset, char* data, int size) { return lock.read(offset, data, size); },
                lock.size(), original.filePath(), to, &m_error)
            : copyPlainFile(original.filePath(), to, &m_error);
        if (!copied) {
            return false;
        }
        reachStep("copying");
    }
    return true;
}
