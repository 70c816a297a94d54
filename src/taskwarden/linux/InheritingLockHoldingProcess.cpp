// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/InheritingLockHoldingProcess.h"

#include <fcntl.h>
#include <unistd.h>

InheritingLockHoldingProcess::InheritingLockHoldingProcess(
    AbstractProgramFolderLock* lock, const std::vector<int>& descriptors, QObject* parent)
    : LockHoldingProcess(lock, parent)
    , m_descriptors(descriptors)
{
}

void InheritingLockHoldingProcess::setupChildProcess()
{
    // Returns in the program, the keeper staying behind.
    LockHoldingProcess::setupChildProcess();
    // A program that cannot get the folder it was decided on does not start on its name instead.
    for (const int fd : m_descriptors) {
        if (::fcntl(fd, F_SETFD, 0) != 0) {
            ::_exit(127);
        }
    }
}
