// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTasksSocketPath.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace
{
// The folder used when TAV_ADMIN_SOCKET_DIR is unset or empty.
constexpr const char* kDefaultSocketDir = "/run/taskwarden";
} // namespace

// Joins the chosen folder with kAdminTasksSocketName and cleans the result; a relative folder from
// the environment resolves against the current directory.
QString adminTasksSocketPath()
{
    QString dir = qEnvironmentVariable("TAV_ADMIN_SOCKET_DIR");
    if (dir.isEmpty()) {
        dir = QString::fromLatin1(kDefaultSocketDir);
    }
    return QDir::cleanPath(QDir(dir).absoluteFilePath(QString::fromLatin1(kAdminTasksSocketName)));
}

// Reads the program folder from the symbolic link kAdminTasksProgramFolderLink beside the socket.
// lstat does not follow links, so a folder that is itself a link fails S_ISDIR. It is empty unless
// the folder is root-owned and not writable by group or others, and the link is root-owned.
QString adminTasksProgramFolder(const QString& socketPath)
{
    const QString folder = QFileInfo(socketPath).path();
    const QString link = folder + QLatin1Char('/') + QLatin1String(kAdminTasksProgramFolderLink);
    struct stat folderInfo = {};
    struct stat linkInfo = {};
    // Only what the service itself can have put there counts.
    if (::lstat(QFile::encodeName(folder).constData(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)
        || folderInfo.st_uid != 0 || (folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0
        || ::lstat(QFile::encodeName(link).constData(), &linkInfo) != 0 || !S_ISLNK(linkInfo.st_mode)
        || linkInfo.st_uid != 0) {
        return {};
    }
    const QString target = QFile::symLinkTarget(link);
    // A relative link target is refused rather than resolved against the folder.
    return QDir::isAbsolutePath(target) ? QDir::cleanPath(target) : QString();
}
