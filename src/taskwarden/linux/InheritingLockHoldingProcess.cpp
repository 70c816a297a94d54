// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/InheritingLockHoldingProcess.h"

#include <unistd.h>

#include "taskwarden/linux/ProgramDescriptors.h"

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
    if (!ProgramDescriptors::keepOnly(m_descriptors)) {
        ::_exit(127);
    }
}
