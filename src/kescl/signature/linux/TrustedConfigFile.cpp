// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/TrustedConfigFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "kescl/signature/linux/FileDescriptor.h"

bool readTrustedConfigFile(const QString& path, qint64 maxSize, QByteArray& contents)
{
    contents.clear();
    const FileDescriptor fd = FileDescriptor::openRegularFile(path);
    if (!fd.isValid()) {
        return false;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        return false;
    }
    if ((info.st_uid != 0 && info.st_uid != ::geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qWarning("Ignoring %s: it must belong to root and be writable by its owner only", qUtf8Printable(path));
        return false;
    }
    if (info.st_size > maxSize) {
        return false;
    }
    QByteArray buffer(static_cast<int>(info.st_size), '\0');
    qint64 done = 0;
    while (done < buffer.size()) {
        const ssize_t got = ::read(fd.get(), buffer.data() + done, static_cast<size_t>(buffer.size() - done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += got;
    }
    buffer.truncate(static_cast<int>(done));
    contents = buffer;
    return true;
}
