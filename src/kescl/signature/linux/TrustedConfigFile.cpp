// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/TrustedConfigFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "kescl/signature/linux/FileDescriptor.h"
#include "platform/sysio/linux/SystemCalls.h"

bool readTrustedConfigFile(const QString& path, qint64 maxSize, QByteArray& contents)
{
    // Cleared first, so every false return leaves contents empty.
    contents.clear();
    // openRegularFile already turns away a missing path, a FIFO, a device or a link to one.
    const FileDescriptor fd = FileDescriptor::openRegularFile(path);
    if (!fd.isValid()) {
        return false;
    }
    struct stat info = {};
    if (::fstat(fd.get(), &info) != 0) {
        return false;
    }
    // Owner must be root or the effective user, with no group or other write bit: 0644 passes,
    // 0664 fails.
    if ((info.st_uid != 0 && info.st_uid != ::geteuid()) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qWarning("Ignoring %s: it must belong to root and be writable by its owner only", qUtf8Printable(path));
        return false;
    }
    // The limit is checked against the opened descriptor's stat, not the path's.
    if (info.st_size > maxSize) {
        return false;
    }
    QByteArray buffer(static_cast<int>(info.st_size), '\0');
    // The buffer is cut to the count readUpTo returns, so a read that stops early gives only the
    // bytes it got.
    buffer.truncate(static_cast<int>(readUpTo(fd.get(), buffer.data(), static_cast<std::size_t>(buffer.size()))));
    contents = buffer;
    return true;
}
