// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/ProgramFolderLockWait.h"

#include <QFile>
#include <QTimer>

#include "platform/AbstractProgramFolderLock.h"

namespace
{
constexpr int kRetryMs = 500;
} // namespace

constexpr int ProgramFolderLockWait::kDefaultWaitMs;

ProgramFolderLockWait::ProgramFolderLockWait(const QString& folder, int waitMs, quint32 taskId, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_waitMs(waitMs)
    , m_taskId(taskId)
{
}

ProgramFolderLockWait::~ProgramFolderLockWait() = default;

void ProgramFolderLockWait::start()
{
    m_lock = AbstractProgramFolderLock::create(m_folder);
    if (!m_lock) {
        refuse("cannot open the program folder " + QFile::encodeName(m_folder));
        return;
    }
    m_deadline = QDeadlineTimer(m_waitMs);
    tryLock();
}

AbstractProgramFolderLock* ProgramFolderLockWait::lock() const
{
    return m_lock && m_lock->isLocked() ? m_lock.get() : nullptr;
}

void ProgramFolderLockWait::release()
{
    if (m_retry) {
        m_retry->stop();
    }
    m_lock.reset();
}

QByteArray ProgramFolderLockWait::reason() const
{
    return m_reason;
}

void ProgramFolderLockWait::tryLock()
{
    if (m_lock->tryLock()) {
        emit locked();
        return;
    }
    const QString unusable = m_lock->unusableReason();
    if (!unusable.isEmpty()) {
        refuse("the install lock of " + QFile::encodeName(m_folder) + " cannot be used: " + unusable.toUtf8());
        return;
    }
    // No sender keeps the others' installers back for longer than this.
    if (m_deadline.hasExpired()) {
        refuse("another installer kept the program folder's lock for too long");
        return;
    }
    // Another installer works in the program folder, perhaps one whose starter was killed: this
    // one follows its end and never runs beside it.
    if (!m_retry) {
        qInfo("taskwarden: task %u waits for the installer running in %s", m_taskId, qUtf8Printable(m_folder));
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(kRetryMs);
        connect(m_retry, &QTimer::timeout, this, &ProgramFolderLockWait::tryLock);
    }
    m_retry->start();
}

void ProgramFolderLockWait::refuse(const QByteArray& reason)
{
    m_reason = reason;
    m_lock.reset();
    emit refused();
}
