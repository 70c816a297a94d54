// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ConfinedFileOpenerProcFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/sysio/linux/SystemCalls.h"

namespace
{
/** Whether path is folder itself or lies below it; both are clean absolute paths. */
bool isWithin(const QString& path, const QString& folder)
{
    if (path == folder) {
        return true;
    }
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

/** Where the kernel says the open file fd is; empty when it cannot tell. */
QString openedPath(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}
} // namespace

AbstractConfinedFileOpener::Result ConfinedFileOpenerProcFd::open(
    const QString& folder, const QString& relativePath, QFile& file)
{
    // The path arrives decoded, so ".." may have come as "%2e%2e" or "..%2F": judge the joined
    // path against the folder itself before anything is opened.
    if (relativePath.contains(QChar(0))) {
        return Result::Missing;
    }
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString fileName = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (!isWithin(fileName, root) || canonicalRoot.isEmpty()) {
        return Result::Missing;
    }
    const QByteArray encoded = QFile::encodeName(fileName);
    // Opening a device or a pipe can wait or act by itself: those are never opened.
    struct stat before = {};
    if (::stat(encoded.constData(), &before) != 0) {
        return errno == EACCES ? Result::Unreadable : Result::Missing;
    }
    if (S_ISDIR(before.st_mode)) {
        return Result::Unreadable;
    }
    if (!S_ISREG(before.st_mode)) {
        return Result::Missing;
    }
    const int fd
        = retryOnInterrupt([&] { return ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
    if (fd < 0) {
        return errno == EACCES ? Result::Unreadable : Result::Missing;
    }
    // What was opened is what counts: a link swapped in since the check above is seen here.
    struct stat opened = {};
    const QString realPath = openedPath(fd);
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || realPath.isEmpty()
        || !isWithin(realPath, canonicalRoot)) {
        ::close(fd);
        return S_ISDIR(opened.st_mode) && isWithin(realPath, canonicalRoot) ? Result::Unreadable : Result::Missing;
    }
    // Reads of a regular file never wait for a writer; the flag goes for the reads' sake.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Result::Unreadable;
    }
    return Result::Opened;
}

std::unique_ptr<AbstractConfinedFileOpener> AbstractConfinedFileOpener::create()
{
    return std::make_unique<ConfinedFileOpenerProcFd>();
}
