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
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kFileMode);
    if (fd < 0) {
        return false;
    }
    const bool restricted = ::fchmod(fd, kFileMode) == 0;
    ::close(fd);
    return restricted;
}

QString PrivateFiles::userTempFolder(const QString& parent)
{
    if (parent.isEmpty()) {
        return {};
    }
    // The temporary folder may be shared by every user of the machine: a folder of that name made
    // by someone else (to read or replace what we put there) is never used.
    const QString path = parent + QStringLiteral("/tavora-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return {};
    }
    // Exactly owner-only: no bits for others, and the owner's own bits back where a strict umask
    // took them, or nothing could be put in the folder.
    if ((status.st_mode & 0777) != kFolderMode && ::chmod(native.constData(), kFolderMode) != 0) {
        return {};
    }
    return path;
}
