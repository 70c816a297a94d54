// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ThreadsManager.h"

#include <system_error>

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace
{
constexpr std::chrono::milliseconds kNudgeInterval(50);
}

ThreadsManager::~ThreadsManager()
{
    stop();
    joinAll();
}

bool ThreadsManager::startIfNone(std::function<void()> body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop) {
        return false;
    }
    if (!m_threads.empty()) {
        return true;
    }
    std::shared_ptr<std::thread> thread;
    try {
        thread = std::make_shared<std::thread>(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    // The new thread cannot look itself up before this lock is released.
    m_threads.push_back(Entry {thread, thread->get_id(), false});
    return true;
}

bool ThreadsManager::waitForStop(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    m_wakeUp.wait_until(lock, deadline, [this] { return m_stop; });
    return m_stop;
}

void ThreadsManager::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_wakeUp.notify_all();
}

void ThreadsManager::removeCurrentThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    for (auto it = m_threads.begin(); it != m_threads.end(); ++it) {
        if (it->id != self) {
            continue;
        }
        if (!m_stop && !m_joining) {
            // Nobody will join a thread that ends on its own; it must not be left joinable.
            it->thread->detach();
            m_threads.erase(it);
            return;
        }
        // Once stop is set the owner is about to join: detaching now would let the owner go while
        // this thread still runs.
        it->ended = true;
        m_threadEnded.notify_all();
        if (m_joinDispatcher) {
            m_joinDispatcher->wakeUp();
        }
        return;
    }
}

void ThreadsManager::joinAll(const std::function<void()>& nudge)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_threads.empty()) {
        const Entry& first = m_threads.front();
        const std::shared_ptr<std::thread> thread = first.thread;
        if (first.id == std::this_thread::get_id()) {
            // A thread never joins itself.
            thread->detach();
            m_threads.pop_front();
            continue;
        }
        m_joining = true;
        waitUntilEnded(lock, first, nudge);
        lock.unlock();
        thread->join();
        lock.lock();
        if (!m_threads.empty() && m_threads.front().thread == thread) {
            m_threads.pop_front();
        }
        m_joining = false;
    }
}

void ThreadsManager::waitUntilEnded(
    std::unique_lock<std::mutex>& lock, const Entry& entry, const std::function<void()>& nudge)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        while (!entry.ended) {
            if (!m_threadEnded.wait_for(lock, kNudgeInterval, [&entry] { return entry.ended; }) && nudge) {
                lock.unlock();
                nudge();
                lock.lock();
            }
        }
        return;
    }

    // The thread being joined may wait for a queued call or a download that this thread's events
    // finish, so they keep running; its end wakes the dispatcher.
    QTimer nudgeTimer;
    if (nudge) {
        QObject::connect(&nudgeTimer, &QTimer::timeout, nudge);
        nudgeTimer.start(kNudgeInterval);
    }
    m_joinDispatcher = dispatcher;
    while (!entry.ended) {
        lock.unlock();
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        lock.lock();
    }
    m_joinDispatcher = nullptr;
}
