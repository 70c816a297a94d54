// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/QtSystemWideState.h"

#include <cstring>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "kescl/instance/kesUserObjectNames.h"

namespace
{
/**
 * The named semaphore of a key, made once per process and never destroyed. Qt removes a
 * semaphore, and the file its kernel key is derived from, when the object that made it goes;
 * other processes would then go on with a handle whose key a new file of a reused inode number
 * can give to an unrelated semaphore. Kept alive, the semaphore and its file stay for good.
 */
QSystemSemaphore& namedSemaphore(const QString& name)
{
    static QMutex mutex;
    // Deliberately never freed, see above; reachable through this pointer until the end.
    static auto* const semaphores = new QHash<QString, QSystemSemaphore*>();
    const QMutexLocker locker(&mutex);
    QSystemSemaphore*& semaphore = (*semaphores)[name];
    if (!semaphore) {
        semaphore = new QSystemSemaphore(name, 1, QSystemSemaphore::Open);
    }
    return *semaphore;
}
} // namespace

QtSystemWideState::QtSystemWideState(const QString& key)
    : m_key(key)
    , m_semaphore(namedSemaphore(nativeKey(key) + QStringLiteral(" Semaphore")))
    , m_memory(nativeKey(key))
{
    if (lock()) {
        dropAbandonedSegment();
        unlock();
    }
}

QtSystemWideState::~QtSystemWideState()
{
    if (!m_memory.isAttached()) {
        return;
    }
    const bool locked = lock();
    m_memory.detach();
    if (locked) {
        unlock();
    }
}

bool QtSystemWideState::attachOrCreate()
{
    if (m_memory.attach(QSharedMemory::ReadWrite)) {
        m_creator = false;
        return true;
    }
    if (m_memory.create(dataSize(), QSharedMemory::ReadWrite)) {
        initializeData();
        m_creator = true;
        return true;
    }
    return false;
}

void QtSystemWideState::dropAbandonedSegment()
{
    // A process that died without detaching leaves its segment behind; attaching and detaching
    // once removes it when nobody else holds it, so the next open starts afresh.
    if (m_memory.attach(QSharedMemory::ReadWrite)) {
        m_memory.detach();
    }
}

QString QtSystemWideState::nativeKey(const QString& key)
{
    // The kernel's names are machine-wide here; each user must get a state of their own.
    return userScopedObjectName(key);
}

bool QtSystemWideState::open()
{
    if (!lock()) {
        return false;
    }
    bool opened = attachOrCreate();
    if (!opened && m_memory.error() == QSharedMemory::AlreadyExists) {
        // The kernel key is derived from the key file's inode number, which a segment left
        // behind by a process of an earlier, removed key file can share. Drop it and try again.
        dropAbandonedSegment();
        opened = attachOrCreate();
    }
    if (opened) {
        onOpened();
    }
    unlock();
    return opened;
}

bool QtSystemWideState::isCreator() const
{
    return m_creator;
}

QString QtSystemWideState::key() const
{
    return m_key;
}

bool QtSystemWideState::lock()
{
    return m_semaphore.acquire();
}

void QtSystemWideState::unlock()
{
    m_semaphore.release();
}

int QtSystemWideState::dataSize() const
{
    return 1;
}

void QtSystemWideState::initializeData()
{
    if (m_memory.lock()) {
        std::memset(m_memory.data(), 0, static_cast<size_t>(m_memory.size()));
        m_memory.unlock();
    }
}

void QtSystemWideState::onOpened()
{
}

QSharedMemory& QtSystemWideState::memory()
{
    return m_memory;
}
