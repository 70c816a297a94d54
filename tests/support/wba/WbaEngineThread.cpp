// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/wba/WbaEngineThread.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QThread>

// The thread starts at once in loop(); m_thread is the last member, so the mutex, condition and
// queue already exist when loop() runs.
WbaEngineThread::WbaEngineThread()
    : m_thread([this] { loop(); })
{
}

WbaEngineThread::~WbaEngineThread()
{
    // Runs what is already queued, then joins.
    stop();
}

bool WbaEngineThread::post(std::function<void()> task)
{
    // An empty std::function would throw when invoked on the thread, so it is refused here.
    if (!task) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) {
            return false;
        }
        m_tasks.push_back(std::move(task));
    }
    // Notified after the lock is released, so the woken thread does not block on the mutex.
    m_wake.notify_one();
    return true;
}

void WbaEngineThread::run(const std::function<void()>& task)
{
    // On its own thread the task runs inline; posting and then waiting would leave the thread
    // waiting on itself forever.
    if (isCurrent()) {
        task();
        return;
    }
    // The flag is shared between the task and this waiter.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    if (!post([task, finished] {
            task();
            finished->store(true);
        })) {
        // A stopped thread refuses the task, and run returns without running it.
        return;
    }
    // No time limit; on the Qt main thread Qt events keep being processed during the wait.
    waitUntil([finished] { return finished->load(); }, -1);
}

bool WbaEngineThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

std::thread::id WbaEngineThread::id() const
{
    return m_thread.get_id();
}

void WbaEngineThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Called on the engine thread itself, stop cannot join; that thread ends once its loop finds
    // m_stopping set and the queue empty.
    if (m_thread.joinable() && !isCurrent()) {
        m_thread.join();
    }
}

bool WbaEngineThread::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // With a negative timeout the deadline is computed but never checked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const QCoreApplication* app = QCoreApplication::instance();
    // Events are processed only on the thread that owns the QCoreApplication; without an
    // application the wait only sleeps.
    const bool onMainThread = app && QThread::currentThread() == app->thread();
    while (!done()) {
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (onMainThread) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Polls every millisecond, since done() may depend on any state and nothing notifies this
        // wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void WbaEngineThread::loop()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Wakes for a new task or for stop; after stop the tasks still queued run first, and
            // the loop ends only when the queue is empty.
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) {
                return;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs outside the lock, so a task may post further tasks to this same thread.
        task();
    }
}
