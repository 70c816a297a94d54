// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlStoreFiles.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace
{
// SQLite's lock bytes in the log's index: every connection holds a read lock on the last one
// (its "dead man switch") for as long as it is open.
constexpr off_t kIndexInUseByte = 128;
// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

bool isPlainFile(const QString& path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

QString SqlStoreFiles::resolvedPath(const QString& path)
{
    const auto resolved = [](const QString& name) {
        char* const real = ::realpath(QFile::encodeName(name).constData(), nullptr);
        const QString result = real ? QFile::decodeName(real) : QString();
        std::free(real);
        return result;
    };
    // Followed link by link, also to a file that is not there yet: SQLite makes the store at the
    // end of the links, and its journals beside it.
    const QString given = QFileInfo(path).absoluteFilePath();
    QString name = given;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        const QString file = resolved(name);
        if (!file.isEmpty()) {
            return file;
        }
        const QFileInfo info(name);
        const QString folder = resolved(info.absolutePath());
        char target[PATH_MAX];
        const ssize_t length = ::readlink(QFile::encodeName(name).constData(), target, sizeof(target));
        if (length <= 0 || size_t(length) >= sizeof(target)) {
            return folder.isEmpty() ? name : folder + QLatin1Char('/') + info.fileName();
        }
        const QString next = QFile::decodeName(QByteArray(target, int(length)));
        const QString base = folder.isEmpty() ? info.absolutePath() : folder;
        name = next.startsWith(QLatin1Char('/')) ? next : base + QLatin1Char('/') + next;
    }
    // A loop of links leads nowhere: opening it fails as it stands.
    return given;
}

const QStringList& SqlStoreFiles::companionSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

bool SqlStoreFiles::hasLog(const QString& filePath)
{
    const QString log = filePath + QStringLiteral("-wal");
    return isPlainFile(log) && QFileInfo(log).size() > 0;
}

bool SqlStoreFiles::isNoPlainFile(const QString& path)
{
    struct stat info = {};
    // Followed, as SQLite follows a link in the store's place.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return !S_ISREG(info.st_mode);
}

QString SqlStoreFiles::oddCompanion(const QString& filePath)
{
    for (const QString& suffix : companionSuffixes()) {
        const QString companion = filePath + suffix;
        struct stat info = {};
        // A folder fails to open at once, so SQLite reads the store without writing it.
        if (::lstat(QFile::encodeName(companion).constData(), &info) == 0 && !S_ISREG(info.st_mode)
            && !S_ISDIR(info.st_mode)) {
            return companion;
        }
    }
    return {};
}

int SqlStoreFiles::openPlainFile(const QString& path, int flags, QString* error)
{
    // Without O_NONBLOCK opening a FIFO waits for its other end, for ever if none comes.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno == ELOOP || errno == ENXIO || errno == EISDIR
            ? QStringLiteral("%1 is no plain file").arg(path)
            : QStringLiteral("%1 cannot be opened: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = QStringLiteral("%1 is no plain file").arg(path);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

SqlStoreFiles::Missing SqlStoreFiles::missingJournals(const QString& filePath)
{
    const auto missing = [&filePath](const char* suffix) {
        const QFileInfo companion(filePath + QLatin1String(suffix));
        return !companion.exists() && !companion.isSymLink();
    };
    return {missing("-wal"), missing("-shm")};
}

void SqlStoreFiles::removeUnusedJournals(const QString& filePath, Missing before)
{
    const bool logWasMade = before.log;
    const bool indexWasMade = before.index;
    if (!logWasMade && !indexWasMade) {
        return;
    }
    const QString log = filePath + QStringLiteral("-wal");
    const QString index = filePath + QStringLiteral("-shm");
    const QByteArray indexName = QFile::encodeName(index);
    const int fd = ::open(indexName.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No index: no connection uses the log either, as none writes one without it.
        if (logWasMade && isPlainFile(log) && QFileInfo(log).size() == 0) {
            QFile::remove(log);
        }
        return;
    }
    struct stat info = {};
    // A lock of the open file itself, which leaves the locks of SQLite's connections in this
    // process as they are when it goes.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kIndexInUseByte;
    lock.l_len = 1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        if (logWasMade && isPlainFile(log) && QFileInfo(log).size() == 0) {
            QFile::remove(log);
        }
        if (indexWasMade && !isPlainFile(log)) {
            QFile::remove(index);
        }
    }
    ::close(fd);
}
