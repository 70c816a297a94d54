// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QProcess>

class AbstractProgramFolderLock;

/**
 * A process whose program runs under a program folder's lock, taken by its starter: a keeper
 * between the two holds the lock exactly as long as the program runs, so an installer stays the
 * only one in its folder even when whoever started it is killed, and whatever it leaves running
 * holds nothing. The process object sees the keeper, which ends as the program does.
 */
class LockHoldingProcess : public QProcess
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LockHoldingProcess)

public:
    explicit LockHoldingProcess(AbstractProgramFolderLock* lock, QObject* parent = nullptr);

    /** Starts program under the lock (as any process when there is none). */
    void startUnderLock(const QString& program, const QStringList& arguments, OpenMode mode = ReadWrite);

protected:
    void setupChildProcess() override;

private:
    AbstractProgramFolderLock* m_lock;
};
