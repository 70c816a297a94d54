// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

#include "kescl/instance/AbstractAppStateManager.h"

class QtAppSystemWideState;
class kesWinNamedMutexPair;

/**
 * This process's view of the single-instance state under a key: whether it is the primary
 * instance, the primary's published state, and the named mutexes held while it lives.
 * Held by the application object; main thread.
 */
class QtAppStateManager : public AbstractAppStateManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppStateManager)

public:
    explicit QtAppStateManager(const QString& key);
    ~QtAppStateManager() override;

    bool initialize() override;
    bool isPrimary() const override;
    /** Waits in 100 ms steps while the primary is closing; takes over a released record at once. */
    bool becomePrimary(int timeoutMs) override;
    bool setState(int state) override;
    /** Drops the shared record and the mutexes. */
    void reset();

private:
    QString m_key;
    std::unique_ptr<QtAppSystemWideState> m_state;
    bool m_primary = false;
    std::unique_ptr<kesWinNamedMutexPair> m_mutexes;
};
