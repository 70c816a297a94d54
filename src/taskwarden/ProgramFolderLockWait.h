// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class AbstractProgramFolderLock;
class QTimer;

/**
 * Takes a program folder's lock for an installer about to run there, waiting while another
 * installer holds it, up to a limit: locked once it is held, refused when it can never be taken
 * here or another installer keeps it too long. Either comes once, from the event loop or within
 * start.
 */
class ProgramFolderLockWait : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramFolderLockWait)

public:
    /** How long an installer waits for another installer of the same folder before it fails. */
    static constexpr int kDefaultWaitMs = 25000;

    ProgramFolderLockWait(const QString& folder, int waitMs, quint32 taskId, QObject* parent = nullptr);
    ~ProgramFolderLockWait() override;

    void start();
    /** After locked: the held lock, kept until this object goes. */
    AbstractProgramFolderLock* lock() const;
    /** Lets go of the lock (a keeper holds it on for the program it keeps). */
    void release();
    /** After refused: why, for the service's log. */
    QByteArray reason() const;

signals:
    void locked();
    void refused();

private:
    void tryLock();
    void refuse(const QByteArray& reason);

    QString m_folder;
    int m_waitMs;
    quint32 m_taskId;
    std::unique_ptr<AbstractProgramFolderLock> m_lock;
    QDeadlineTimer m_deadline;
    QTimer* m_retry = nullptr;
    QByteArray m_reason;
};
