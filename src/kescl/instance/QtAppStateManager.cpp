// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/QtAppStateManager.h"

#include <QElapsedTimer>
#include <QThread>

#include "kescl/instance/QtAppSystemWideState.h"
#include "kescl/instance/kesWinNamedMutexPair.h"

namespace
{
// Pause between two looks at a closing primary in becomePrimary.
constexpr unsigned long kClosingPollMs = 100;
} // namespace

QtAppStateManager::QtAppStateManager(const QString& key)
    : m_key(key)
{
}

QtAppStateManager::~QtAppStateManager()
{
    reset();
}

bool QtAppStateManager::initialize()
{
    // Dropping any earlier record and mutexes first makes a repeated call start clean;
    // becomePrimary relies on this each time it attaches again.
    reset();
    m_state = std::make_unique<QtAppSystemWideState>(m_key);
    if (!m_state->open()) {
        return false;
    }
    // The first process to open the record under the key becomes the primary one.
    m_primary = m_state->isCreator();
    m_mutexes = std::make_unique<kesWinNamedMutexPair>(m_key + QStringLiteral(" mutex"));
    // The result is not checked: a mutex that cannot be made is simply absent and initialize still
    // succeeds.
    m_mutexes->create();
    return true;
}

bool QtAppStateManager::isPrimary() const
{
    return m_primary;
}

bool QtAppStateManager::becomePrimary(int timeoutMs)
{
    if (m_primary) {
        return true;
    }
    if (!m_state) {
        return false;
    }
    QtAppSystemWideStateInfo info = m_state->info();
    QElapsedTimer elapsed;
    elapsed.start();
    // With timeoutMs 250 the state is looked at after about 0, 100, 200 and 300 ms, and the look
    // at 300 gives up. A failed wait leaves this object with no record. Once the closing primary
    // has let go, initialize creates a fresh record and sets m_primary.
    while (info.state == QtAppSystemWideState::StateClosing) {
        // Let go of the record, so that it goes away with the closing primary.
        reset();
        if (elapsed.elapsed() >= timeoutMs) {
            return false;
        }
        QThread::msleep(kClosingPollMs);
        if (!initialize()) {
            return false;
        }
        info = m_state->info();
    }
    // A record that was released rather than recreated is claimed here. Only one waiting process
    // can win it.
    if (!m_primary && m_state->takeOverReleased()) {
        m_primary = true;
    }
    return m_primary;
}

bool QtAppStateManager::setState(int state)
{
    if (!m_primary) {
        return false;
    }
    // m_state is never null here, because m_primary is set only while a record is held and reset
    // clears both together.
    m_state->setState(state);
    return true;
}

void QtAppStateManager::reset()
{
    m_state.reset();
    m_primary = false;
    if (m_mutexes) {
        m_mutexes->close();
        m_mutexes.reset();
    }
}
