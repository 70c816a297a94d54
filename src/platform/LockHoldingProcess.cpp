// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/LockHoldingProcess.h"

#include "platform/AbstractProgramFolderLock.h"

LockHoldingProcess::LockHoldingProcess(const AbstractProgramFolderLock* lock, QObject* parent)
    : QProcess(parent)
    , m_lock(lock)
{
}

void LockHoldingProcess::setupChildProcess()
{
    // Only here, in the child alone: any other program started meanwhile must not get the lock.
    if (m_lock) {
        m_lock->passToProgram();
    }
}
