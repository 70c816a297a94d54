// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/**
 * One engine thread of the recording adapter: runs queued tasks in order until stopped. Owned
 * by the recorder entry; post may be called from any thread.
 */
class WbaEngineThread
{
public:
    WbaEngineThread();
    ~WbaEngineThread();
    WbaEngineThread(const WbaEngineThread&) = delete;
    WbaEngineThread& operator=(const WbaEngineThread&) = delete;

    /** Queues task; false for an empty task or once the thread has stopped. */
    bool post(std::function<void()> task);
    /** Runs task on this thread and returns when it has run (at once when called on this thread). */
    void run(const std::function<void()>& task);
    bool isCurrent() const;
    std::thread::id id() const;
    /** Runs what is queued, then ends the thread; later posts are refused. */
    void stop();

    /**
     * Waits until done() is true or timeoutMs passed (negative: no limit). On the Qt main thread
     * it keeps processing Qt events meanwhile, so queued host work is not blocked by the wait.
     */
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs);

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};
