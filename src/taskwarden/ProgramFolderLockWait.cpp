// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/ProgramFolderLockWait.h"

#include <algorithm>
#include <deque>
#include <map>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "platform/AbstractProgramFolderLock.h"

namespace
{
/**
 * How often the first in line looks again while an installer the service did not start holds the
 * lock; the end of one it started hands the lock on at once.
 */
constexpr int kRetryMs = 100;

/** The installers of one folder waiting for its lock, in the order they asked, and the last grant. */
struct FolderLine
{
    std::deque<ProgramFolderLockWait*> waiting;
    QElapsedTimer lastGrant;
};

/** Every folder's line; the service's processors all live on its one thread. */
std::map<QString, FolderLine>& lines()
{
    // Never destroyed: a waiter may leave its line after the static objects are gone.
    static auto* all = new std::map<QString, FolderLine>;
    return *all;
}
} // namespace

constexpr int ProgramFolderLockWait::kDefaultWaitMs;

ProgramFolderLockWait::ProgramFolderLockWait(const QString& folder, int waitMs, quint32 taskId, QObject* parent)
    : QObject(parent)
    , m_folder(folder)
    , m_waitMs(waitMs)
    , m_taskId(taskId)
{
}

ProgramFolderLockWait::~ProgramFolderLockWait()
{
    leaveLine();
}

void ProgramFolderLockWait::start()
{
    m_lock = AbstractProgramFolderLock::create(m_folder);
    if (!m_lock) {
        refuse("cannot open the program folder " + QFile::encodeName(m_folder));
        return;
    }
    FolderLine& line = lines()[m_folder];
    line.waiting.push_back(this);
    m_inLine = true;
    m_waitingSince.start();
    if (line.waiting.front() == this) {
        tryLock();
        return;
    }
    qInfo("taskwarden: task %u waits for the installer running in %s", m_taskId, qUtf8Printable(m_folder));
    armDeadline();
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
    leaveLine();
}

QByteArray ProgramFolderLockWait::reason() const
{
    return m_reason;
}

void ProgramFolderLockWait::tryLock()
{
    if (!m_lock || m_lock->isLocked()) {
        return;
    }
    if (m_lock->tryLock()) {
        lines()[m_folder].lastGrant.start();
        if (m_deadline) {
            m_deadline->stop();
        }
        emit locked();
        return;
    }
    const QString unusable = m_lock->unusableReason();
    if (!unusable.isEmpty()) {
        refuse("the install lock of " + QFile::encodeName(m_folder) + " cannot be used: " + unusable.toUtf8());
        return;
    }
    // An installer the service did not start works in the folder, perhaps one whose starter was
    // killed: the first in line follows its end and never runs beside it.
    if (!m_retry) {
        qInfo("taskwarden: task %u waits for the installer running in %s", m_taskId, qUtf8Printable(m_folder));
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        m_retry->setInterval(kRetryMs);
        connect(m_retry, &QTimer::timeout, this, &ProgramFolderLockWait::tryLock);
        armDeadline();
    }
    m_retry->start();
}

void ProgramFolderLockWait::armDeadline()
{
    if (!m_deadline) {
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        connect(m_deadline, &QTimer::timeout, this, &ProgramFolderLockWait::checkDeadline);
    }
    if (!m_deadline->isActive()) {
        m_deadline->start(m_waitMs);
    }
}

void ProgramFolderLockWait::checkDeadline()
{
    // A line that moves is waited out, however long: each waits only for those who asked first.
    // No installer keeps all behind it back for longer than the limit.
    const QElapsedTimer& lastGrant = lines()[m_folder].lastGrant;
    const qint64 still
        = std::min(m_waitingSince.elapsed(), lastGrant.isValid() ? lastGrant.elapsed() : m_waitingSince.elapsed());
    if (still < m_waitMs) {
        m_deadline->start(static_cast<int>(m_waitMs - still));
        return;
    }
    refuse("another installer kept the program folder's lock for too long");
}

void ProgramFolderLockWait::leaveLine()
{
    if (!m_inLine) {
        return;
    }
    m_inLine = false;
    auto found = lines().find(m_folder);
    if (found == lines().end()) {
        return;
    }
    std::deque<ProgramFolderLockWait*>& waiting = found->second.waiting;
    const bool wasFirst = !waiting.empty() && waiting.front() == this;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    if (waiting.empty()) {
        if (!found->second.lastGrant.isValid()) {
            lines().erase(found);
        }
        return;
    }
    // The next in line asks from the event loop, not inside whatever let this one go.
    if (wasFirst) {
        QTimer::singleShot(0, waiting.front(), &ProgramFolderLockWait::tryLock);
    }
}

void ProgramFolderLockWait::refuse(const QByteArray& reason)
{
    m_reason = reason;
    if (m_retry) {
        m_retry->stop();
    }
    if (m_deadline) {
        m_deadline->stop();
    }
    m_lock.reset();
    leaveLine();
    emit refused();
}
