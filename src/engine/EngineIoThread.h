// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include <QThread>

class QAbstractEventDispatcher;

/**
 * The engine's IO thread: runs the engine's queued work in order, and between work the Qt events
 * of objects that live on it. When idle it sleeps in its event dispatcher, which post() wakes; a
 * caller of runAndWait looks for its answer a moment before it sleeps, so that a handler that
 * answers at once costs it no wake-up of its own.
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
    /** Work will be posted soon: a sleeping thread wakes now and looks for it a while. */
    void expectWork();
    /** Ends the thread; work still queued is dropped without running. */
    void stop();

protected:
    void run() override;

private:
    bool runQueued();
    bool workArrivesSoon(int looks) const;

    // A standard mutex, so that the thread sanitizer sees how the queue is guarded.
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    bool m_stopped = false;
    std::atomic<int> m_queued {0};
    std::atomic<bool> m_sleeping {false};
    std::atomic<bool> m_expecting {false};
    std::atomic<QAbstractEventDispatcher*> m_dispatcher {nullptr};
};
