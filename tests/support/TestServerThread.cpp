// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestServerThread.h"

// Tickets number the work in queue order, and the caller wakes once m_finished reaches its own.
// The caller must be on another thread, since runQueued runs only on the runner's.
void TestThreadRunner::run(std::function<void()> work)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(work));
    const quint64 ticket = ++m_queued;
    QMetaObject::invokeMethod(this, "runQueued", Qt::QueuedConnection);
    m_ran.wait(lock, [this, ticket]() { return m_finished >= ticket; });
}

// One call drains the whole queue under the lock, so later queued calls may find it empty.
void TestThreadRunner::runQueued()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_queue.empty()) {
        const std::function<void()> work = std::move(m_queue.front());
        m_queue.pop_front();
        work();
        ++m_finished;
    }
    m_ran.notify_all();
}
