// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

#include <QThread>

class QAbstractEventDispatcher;

/**
 * The engine's IO thread: runs the engine's queued work in order, and between work the Qt events
 * of objects that live on it. While work keeps coming in quick succession it looks for the next
 * piece for about as long as the gaps between them have lately been, so that request round trips
 * do not pay for waking a sleeping thread each time; otherwise it sleeps at once.
 */
class EngineIoThread : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineIoThread)

public:
    explicit EngineIoThread(QObject* parent = nullptr);
    ~EngineIoThread() override;

    /** Queues work; false once the thread has been stopped. */
    bool post(std::function<void()> work);
    /** Runs work on this thread and waits for it; from another thread. False when it did not run. */
    bool runAndWait(const std::function<void()>& work);
    /** Ends the thread; work still queued is dropped without running. */
    void stop();

protected:
    void run() override;

private:
    bool runQueued();
    void wake();
    bool workArrivesSoon() const;
    /** Takes in how long the thread was idle before work came, and sets the next look from it. */
    void learnGap(std::chrono::steady_clock::duration gap);

    // A standard mutex, which thread checkers see.
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    bool m_stopped = false;
    std::atomic<int> m_queued {0};
    std::atomic<bool> m_sleeping {false};
    /** Set by stop(): a flag of its own, cheaper to look at on every turn than Qt's. */
    std::atomic<bool> m_stopping {false};
    std::mutex m_dispatcherMutex;
    /** The thread's event dispatcher while it runs; null before and after. */
    QAbstractEventDispatcher* m_dispatcher = nullptr;
    /** When work was last posted, as ticks of the steady clock. */
    std::atomic<std::chrono::steady_clock::rep> m_lastPost {0};
    // Only the thread itself reads and writes these.
    std::chrono::steady_clock::duration m_typicalGap {};
    std::chrono::steady_clock::duration m_look {};
};
