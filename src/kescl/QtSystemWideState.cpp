// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "QtSystemWideState.h"

#include <cstring>

#include "kescl/kesUserObjectNames.h"

QtSystemWideState::QtSystemWideState(const QString& key)
    : m_key(key)
    , m_semaphore(nativeKey(key) + QStringLiteral(" Semaphore"), 1, QSystemSemaphore::Open)
    , m_memory(nativeKey(key))
{
    // A process that died without detaching leaves its segment behind; attaching and detaching
    // once removes it when nobody else holds it, so the next open starts afresh.
    if (lock()) {
        QSharedMemory probe(nativeKey(key));
        if (probe.attach(QSharedMemory::ReadWrite)) {
            probe.detach();
        }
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
    bool opened = false;
    if (m_memory.attach(QSharedMemory::ReadWrite)) {
        m_creator = false;
        opened = true;
    } else if (m_memory.create(dataSize(), QSharedMemory::ReadWrite)) {
        initializeData();
        m_creator = true;
        opened = true;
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
