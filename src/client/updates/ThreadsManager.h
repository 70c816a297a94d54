// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class QAbstractEventDispatcher;

/**
 * The worker threads of one owner (at most one in practice): starts them, tells them to stop and
 * joins them. A thread that ends after the stop stays listed until it is joined, so joinAll returns
 * only once every thread has ended. Any thread.
 */
class ThreadsManager
{
public:
    ThreadsManager() = default;
    ThreadsManager(const ThreadsManager&) = delete;
    ThreadsManager& operator=(const ThreadsManager&) = delete;
    /** Stops and joins what is still listed. */
    virtual ~ThreadsManager();

    /**
     * Starts body on a new thread when none is listed and stop is not set; body must end with
     * removeCurrentThread. False when no thread is running body afterwards.
     */
    bool startIfNone(std::function<void()> body);
    /** Waits until stop is set or timeout has passed; true when stop is set. */
    bool waitForStop(std::chrono::milliseconds timeout);
    /** Sets stop, once and for good, and wakes every waiting thread. */
    void stop();
    /** Called by a listed thread as it ends. */
    void removeCurrentThread();
    /**
     * Joins every listed thread. While it waits, this thread's Qt events keep running (when it has an
     * event dispatcher), since a thread may be waiting for work that only they can finish, and nudge
     * runs every 50 ms.
     */
    void joinAll(const std::function<void()>& nudge = {});

private:
    struct Entry
    {
        std::shared_ptr<std::thread> thread;
        std::thread::id id;
        bool ended = false;
    };

    void waitUntilEnded(std::unique_lock<std::mutex>& lock, const Entry& entry, const std::function<void()>& nudge);

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::condition_variable m_threadEnded;
    std::list<Entry> m_threads;
    bool m_stop = false;
    bool m_joining = false;
    QAbstractEventDispatcher* m_joinDispatcher = nullptr;
};
