// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/instance/QtAppSystemWideState.h"

namespace
{
/** Holds the state's lock for a scope, when it could be taken. */
class StateLocker
{
public:
    // Locking can fail. The scope then runs without the lock, and the destructor must not unlock.
    explicit StateLocker(QtSystemWideState& state)
        : m_state(state)
        , m_locked(state.lock())
    {
    }

    StateLocker(const StateLocker&) = delete;
    StateLocker& operator=(const StateLocker&) = delete;

    ~StateLocker()
    {
        if (m_locked) {
            m_state.unlock();
        }
    }

private:
    QtSystemWideState& m_state;
    bool m_locked;
};
} // namespace

QtAppSystemWideState::QtAppSystemWideState(const QString& key)
    : TQtSystemWideState<QtAppSystemWideStateInfo>(key)
{
}

void QtAppSystemWideState::initializeData()
{
    QtAppSystemWideStateInfo info;
    // The first record is {8, running}, with its size taken from the struct.
    info.size = static_cast<int32_t>(sizeof(QtAppSystemWideStateInfo));
    info.state = StateRunning;
    writeInfo(info);
}

QtAppSystemWideStateInfo QtAppSystemWideState::info()
{
    // Reading under the lock keeps another process's write from tearing the 8 bytes.
    const StateLocker locker(*this);
    return readInfo();
}

void QtAppSystemWideState::setState(int state)
{
    const StateLocker locker(*this);
    // Reading and writing under one lock keeps the size field and cannot lose a write made in
    // between by another process.
    QtAppSystemWideStateInfo info = readInfo();
    if (info.state != state) {
        info.state = state;
        writeInfo(info);
    }
}

bool QtAppSystemWideState::takeOverReleased()
{
    // Testing and setting under one lock means that when several processes wait, only one sees the
    // released state and gets true; the rest get false.
    const StateLocker locker(*this);
    QtAppSystemWideStateInfo info = readInfo();
    if (info.state != StateReleased) {
        return false;
    }
    info.state = StateRunning;
    writeInfo(info);
    return true;
}
