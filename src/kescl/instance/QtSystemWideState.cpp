// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/QtSystemWideState.h"

#include <cstring>

#include "kescl/instance/kesUserObjectNames.h"
#include "platform/AbstractSharedRecord.h"

QtSystemWideState::QtSystemWideState(const QString& key)
    : m_key(key)
{
}

QtSystemWideState::~QtSystemWideState()
{
    // A record that was never opened has nothing to let go.
    if (!m_record || !m_record->isOpen()) {
        return;
    }
    // Closing under the lock keeps it apart from another process's open or read. The lock is given
    // back only if it was taken.
    const bool locked = lock();
    m_record->close();
    if (locked) {
        unlock();
    }
}

QString QtSystemWideState::nativeKey(const QString& key)
{
    return userScopedObjectName(key);
}

bool QtSystemWideState::open()
{
    // lock also makes the record object through sharedRecord, so it must come before m_record is
    // used. It returns false when that object cannot be made or locked.
    if (!lock()) {
        return false;
    }
    bool fresh = false;
    const bool opened = m_record->open(fresh);
    if (opened) {
        m_creator = fresh;
        if (fresh) {
            // The creator fills the record before unlocking, so no other process ever sees it
            // unfilled.
            initializeData();
        }
        onOpened();
    }
    // The lock is given back whether or not opening worked.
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

bool QtSystemWideState::peek(QByteArray& bytes)
{
    if (!lock()) {
        return false;
    }
    const bool held = m_record->peek(bytes);
    unlock();
    return held;
}

bool QtSystemWideState::lock()
{
    AbstractSharedRecord* shared = sharedRecord();
    return shared && shared->lock();
}

void QtSystemWideState::unlock()
{
    if (m_record) {
        m_record->unlock();
    }
}

int QtSystemWideState::dataSize() const
{
    // The base record is a single byte; subclasses give their own size.
    return 1;
}

void QtSystemWideState::initializeData()
{
    if (m_record && m_record->isOpen()) {
        // The default first content is all zero bytes over the record's whole size.
        std::memset(m_record->data(), 0, static_cast<size_t>(m_record->size()));
    }
}

void QtSystemWideState::onOpened()
{
}

AbstractSharedRecord* QtSystemWideState::record() const
{
    return m_record && m_record->isOpen() ? m_record.get() : nullptr;
}

AbstractSharedRecord* QtSystemWideState::sharedRecord()
{
    if (!m_record) {
        // The name is scoped per user, so the same key gives separate records for different users.
        m_record = AbstractSharedRecord::create(nativeKey(m_key), dataSize());
    }
    return m_record.get();
}
