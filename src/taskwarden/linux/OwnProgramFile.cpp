// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/OwnProgramFile.h"

#include <sys/stat.h>

#include <QFile>

bool OwnProgramFile::wasReplaced(const QString& path)
{
    // The running image cannot be written while it runs, so a new version is always a new file.
    struct stat running = {};
    struct stat named = {};
    if (::stat("/proc/self/exe", &running) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0
        || !S_ISREG(named.st_mode)) {
        return false;
    }
    return named.st_dev != running.st_dev || named.st_ino != running.st_ino;
}
