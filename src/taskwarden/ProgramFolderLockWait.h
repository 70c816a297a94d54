// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class AbstractProgramFolderLock;
class QTimer;

/**
 * Takes a program folder's lock for an installer about to run there, in the order the installers
 * of the service asked for it: each waits only for those that asked before it. Locked once it is
 * held, refused when it can never be taken here or the lock does not change hands for too long.
 * Either comes once, from the event loop or within start.
 */
class ProgramFolderLockWait : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramFolderLockWait)

public:
    /** How long an installer waits while the lock of its folder changes hands to nobody before it fails. */
    static constexpr int kDefaultWaitMs = 25000;

    ProgramFolderLockWait(const QString& folder, int waitMs, quint32 taskId, QObject* parent = nullptr);
    ~ProgramFolderLockWait() override;

    void start();
    /** After locked: the held lock, kept until this object goes. */
    AbstractProgramFolderLock* lock() const;
    /** Lets go of the lock, or of the place in line (a keeper holds the lock on for the program it keeps). */
    void release();
    /** After refused: why, for the service's log. */
    QByteArray reason() const;

signals:
    void locked();
    void refused();

private:
    void tryLock();
    void armDeadline();
    void checkDeadline();
    /** Out of the folder's line; the next in it asks for the lock when this one was first. */
    void leaveLine();
    void refuse(const QByteArray& reason);

    QString m_folder;
    int m_waitMs;
    quint32 m_taskId;
    std::unique_ptr<AbstractProgramFolderLock> m_lock;
    QElapsedTimer m_waitingSince;
    bool m_inLine = false;
    QTimer* m_retry = nullptr;
    QTimer* m_deadline = nullptr;
    QByteArray m_reason;
};
