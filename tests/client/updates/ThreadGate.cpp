// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ThreadGate.h"

void ThreadGate::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_opened.notify_all();
}

void ThreadGate::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is checked under the lock before sleeping and after every wake-up, so waits
    // that begin after open return at once.
    m_opened.wait(lock, [this] { return m_open; });
}

bool ThreadGate::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}
