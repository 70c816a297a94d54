// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/PrivateFiles.h"

namespace
{
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

bool makeMissingFolders(const QString& folder)
{
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makeMissingFolders(parent)) {
        return false;
    }
    // Another process may create it meanwhile; that is as good.
    return ::mkdir(QFile::encodeName(folder).constData(), kFolderMode) == 0 || errno == EEXIST;
}

/** Makes path a folder of mode 0700 when missing; false when it is not a folder of this user's own. */
bool isOwnPrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return false;
    }
    // Exactly owner-only: no bits for others, and the owner's own bits back where a strict umask
    // took them, or nothing could be put in the folder.
    return (status.st_mode & 0777) == kFolderMode || ::chmod(native.constData(), kFolderMode) == 0;
}
} // namespace

bool PrivateFiles::makeFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!makeMissingFolders(path)) {
        return false;
    }
    // An existing folder of ours may date from a version that made it readable to all.
    return ::chmod(QFile::encodeName(path).constData(), kFolderMode) == 0;
}

bool PrivateFiles::makeFile(const QString& path)
{
    if (!makeMissingFolders(QDir::cleanPath(QFileInfo(path).absolutePath()))) {
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: a FIFO in the file's place would hold the open until a reader came.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kFileMode);
    if (fd < 0) {
        return false;
    }
    struct stat info = {};
    const bool restricted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return restricted;
}

QString PrivateFiles::userTempFolder(const QString& cacheRoot)
{
    // Never the shared temporary folder: there another user could make the folder first and so
    // take away the crash dumps and the downloads, or read and replace what is put there.
    if (cacheRoot.isEmpty()) {
        return {};
    }
    QString path = QDir::cleanPath(QFileInfo(cacheRoot).absoluteFilePath());
    if (!makeMissingFolders(path)) {
        return {};
    }
    for (const QString& name : {QStringLiteral("tavora"), QStringLiteral("tmp")}) {
        path += QLatin1Char('/') + name;
        if (!isOwnPrivateFolder(path)) {
            return {};
        }
    }
    return path;
}
