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
    if (m_lock && m_lock->isLocked()) {
        m_lock->prepareKeeper(program, processEnvironment());
        // The keeper hands the program that environment itself; one set here would be put in
        // place at the program's start and drop the keeper's.
        setProcessEnvironment(QProcessEnvironment());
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
