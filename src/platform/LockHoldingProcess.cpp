// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/LockHoldingProcess.h"

#include "platform/AbstractProgramFolderLock.h"

LockHoldingProcess::LockHoldingProcess(AbstractProgramFolderLock* lock, QObject* parent)
    : QProcess(parent)
    , m_lock(lock)
{
}

void LockHoldingProcess::startUnderLock(const QString& program, const QStringList& arguments, OpenMode mode)
{
    if (m_lock) {
        m_lock->prepareKeeper(program);
    }
    start(program, arguments, mode);
}

void LockHoldingProcess::setupChildProcess()
{
    // Only here, in this child alone: any other program started meanwhile gets nothing of the lock.
    if (m_lock) {
        m_lock->keepForProgram();
    }
}
