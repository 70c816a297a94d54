// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/ProgramFolderLockFlock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

ProgramFolderLockFlock::ProgramFolderLockFlock(int fd)
    : m_fd(fd)
{
}

ProgramFolderLockFlock::~ProgramFolderLockFlock()
{
    // A program that inherited the descriptor keeps the lock; this process lets go of it.
    ::close(m_fd);
}

std::unique_ptr<ProgramFolderLockFlock> ProgramFolderLockFlock::open(const QString& folder)
{
    if (folder.isEmpty()) {
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(folder);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<ProgramFolderLockFlock>(new ProgramFolderLockFlock(fd));
}

bool ProgramFolderLockFlock::tryLock()
{
    if (m_locked) {
        return true;
    }
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    return m_locked;
}

bool ProgramFolderLockFlock::isLocked() const
{
    return m_locked;
}

void ProgramFolderLockFlock::passToProgram() const
{
    if (m_locked) {
        ::fcntl(m_fd, F_SETFD, 0);
    }
}

std::unique_ptr<AbstractProgramFolderLock> AbstractProgramFolderLock::create(const QString& folder)
{
    return ProgramFolderLockFlock::open(folder);
}
