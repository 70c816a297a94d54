// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

bool RuntimeFolder::prepare(const QString& path, QString& error)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (path.isEmpty()) {
        error = QStringLiteral("no runtime folder");
        return false;
    }
    // EEXIST is accepted, so an existing folder goes through the same checks as a new one. The
    // 0755 mode is still subject to the umask.
    if (::mkdir(encoded.constData(), 0755) != 0 && errno != EEXIST) {
        error = QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info = {};
    // lstat rather than stat, so a symbolic link in the folder's place fails the S_ISDIR check
    // instead of being followed.
    if (::lstat(encoded.constData(), &info) != 0) {
        error = QStringLiteral("cannot look at %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    // The owner must be the effective user of this process.
    if (info.st_uid != ::geteuid()) {
        error = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    // Any group or other write bit refuses the folder: for example 0775 fails and 0755 passes.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = QStringLiteral("%1 may be written by other users").arg(path);
        return false;
    }
    return true;
}
