// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcess>

class AbstractProgramFolderLock;

/**
 * A process whose program holds a program folder's lock, taken by its starter, for as long as it
 * runs: an installer stays the only one in its folder even when whoever started it is killed.
 * The lock must outlive the start; the starter keeps it too until the program has ended.
 */
class LockHoldingProcess : public QProcess
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LockHoldingProcess)

public:
    explicit LockHoldingProcess(const AbstractProgramFolderLock* lock, QObject* parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    const AbstractProgramFolderLock* m_lock;
};
