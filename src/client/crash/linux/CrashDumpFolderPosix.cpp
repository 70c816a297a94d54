// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "client/crash/CrashDumpFolder.h"

QString privateDumpFolder(const QString& parent)
{
    if (parent.isEmpty()) {
        return {};
    }
    // The temporary folder may be shared by every user of the machine: the dumps hold this
    // process's memory, so their folder is the user's alone, and one made by someone else is
    // never used.
    const QString path = parent + QStringLiteral("/tavora-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat status = {};
    if (lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        return {};
    }
    if ((status.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0) {
        return {};
    }
    return path;
}
