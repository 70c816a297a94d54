// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "SharedRecordFlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/linux/NamedMutexFlock.h"
#include "platform/sysio/linux/SystemCalls.h"

namespace
{
const QString kGuardSuffix = QStringLiteral(" Semaphore");

int retryFlock(int fd, int operation)
{
    return retryOnInterrupt([&] { return ::flock(fd, operation); });
}

/** A regular file of the user's own that nobody else may read or write; -1 otherwise. */
int openPrivateFile(const QString& path)
{
    if (path.isEmpty()) {
        return -1;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = retryOnInterrupt(
        [&] { return ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600); });
    if (fd < 0) {
        return -1;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

SharedRecordFlock::SharedRecordFlock(int recordFd, int guardFd, int size)
    : m_recordFd(recordFd)
    , m_guardFd(guardFd)
    , m_size(size)
{
}

SharedRecordFlock::~SharedRecordFlock()
{
    close();
    // Closing the descriptors lets go of any lock still held through them.
    ::close(m_recordFd);
    ::close(m_guardFd);
}

std::unique_ptr<SharedRecordFlock> SharedRecordFlock::open(const QString& name, int size)
{
    if (size <= 0) {
        return nullptr;
    }
    const int recordFd = openPrivateFile(recordFilePath(name));
    if (recordFd < 0) {
        return nullptr;
    }
    const int guardFd = openPrivateFile(guardFilePath(name));
    if (guardFd < 0) {
        ::close(recordFd);
        return nullptr;
    }
    return std::unique_ptr<SharedRecordFlock>(new SharedRecordFlock(recordFd, guardFd, size));
}

QString SharedRecordFlock::recordFilePath(const QString& name)
{
    // Only the session's own folder: a machine-wide one would let another user make it first.
    return name.isEmpty() ? QString() : NamedMutexFlock::lockFilePath(name);
}

QString SharedRecordFlock::guardFilePath(const QString& name)
{
    return name.isEmpty() ? QString() : NamedMutexFlock::lockFilePath(name + kGuardSuffix);
}

bool SharedRecordFlock::lock()
{
    return retryFlock(m_guardFd, LOCK_EX) == 0;
}

void SharedRecordFlock::unlock()
{
    retryFlock(m_guardFd, LOCK_UN);
}

bool SharedRecordFlock::open(bool& fresh)
{
    if (m_data) {
        fresh = false;
        return true;
    }
    // Holders keep a shared lock; an exclusive one is free only when nobody holds the record,
    // which then starts from zeros whatever an earlier holder left in the file.
    fresh = retryFlock(m_recordFd, LOCK_EX | LOCK_NB) == 0;
    if (fresh) {
        if (::ftruncate(m_recordFd, 0) != 0 || ::ftruncate(m_recordFd, m_size) != 0) {
            retryFlock(m_recordFd, LOCK_UN);
            return false;
        }
    } else {
        struct stat info = {};
        // Mapped bytes beyond the end of the file would fault when touched.
        if (::fstat(m_recordFd, &info) != 0 || (info.st_size < m_size && ::ftruncate(m_recordFd, m_size) != 0)) {
            return false;
        }
    }
    if (retryFlock(m_recordFd, LOCK_SH | LOCK_NB) != 0) {
        retryFlock(m_recordFd, LOCK_UN);
        return false;
    }
    void* mapped = ::mmap(nullptr, static_cast<size_t>(m_size), PROT_READ | PROT_WRITE, MAP_SHARED, m_recordFd, 0);
    if (mapped == MAP_FAILED) {
        retryFlock(m_recordFd, LOCK_UN);
        return false;
    }
    m_data = static_cast<char*>(mapped);
    return true;
}

void SharedRecordFlock::close()
{
    if (!m_data) {
        return;
    }
    ::munmap(m_data, static_cast<size_t>(m_size));
    m_data = nullptr;
    retryFlock(m_recordFd, LOCK_UN);
}

bool SharedRecordFlock::isOpen() const
{
    return m_data != nullptr;
}

char* SharedRecordFlock::data()
{
    return m_data;
}

int SharedRecordFlock::size() const
{
    return m_size;
}

bool SharedRecordFlock::peek(QByteArray& bytes)
{
    if (!m_data) {
        if (retryFlock(m_recordFd, LOCK_EX | LOCK_NB) == 0) {
            retryFlock(m_recordFd, LOCK_UN);
            return false;
        }
        if (errno != EWOULDBLOCK) {
            return false;
        }
    }
    bytes.resize(m_size);
    const ssize_t count
        = retryOnInterrupt([&] { return ::pread(m_recordFd, bytes.data(), static_cast<size_t>(m_size), 0); });
    if (count != m_size) {
        bytes.clear();
        return false;
    }
    return true;
}

std::unique_ptr<AbstractSharedRecord> AbstractSharedRecord::create(const QString& name, int size)
{
    return SharedRecordFlock::open(name, size);
}
