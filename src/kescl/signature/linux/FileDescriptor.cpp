// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/signature/linux/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "kescl/signature/linux/ResourceShortage.h"
#include "platform/sysio/linux/SystemCalls.h"

FileDescriptor::FileDescriptor(int fd)
    : m_fd(fd)
{
}

FileDescriptor::~FileDescriptor()
{
    reset();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

bool FileDescriptor::isValid() const
{
    return m_fd >= 0;
}

int FileDescriptor::get() const
{
    return m_fd;
}

void FileDescriptor::reset(int fd)
{
    if (m_fd >= 0) {
        // Linux releases the descriptor even when close reports EINTR: never retry.
        ::close(m_fd);
    }
    m_fd = fd;
}

FileDescriptor FileDescriptor::openRegularFile(const QString& path)
{
    // A NUL would end the path early: the file opened would not be the one named.
    if (path.isEmpty() || path.contains(QChar(0))) {
        return FileDescriptor();
    }
    // A path-only descriptor reads nothing and opens no device; the checked file is then
    // reopened through it, so the file read is the one that was checked.
    const FileDescriptor located(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    struct stat info = {};
    if (!located.isValid() || ::fstat(located.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ResourceShortage::note(errno);
        return FileDescriptor();
    }
    const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(located.get());
    const int fd
        = retryOnInterrupt([&] { return ::open(reopen.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0) {
        ResourceShortage::note(errno);
    }
    return FileDescriptor(fd);
}
