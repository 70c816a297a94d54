// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <deque>
#include <functional>

#include <QMutex>
#include <QThread>

class QAbstractEventDispatcher;

/**
 * The engine's IO thread: runs the engine's queued work in order, and between work the Qt events
 * of objects that live on it. Work that arrives while it is idle is picked up at once: after each
 * piece it keeps looking for more for a moment before it sleeps, so request round trips through it
 * do not pay for waking a sleeping thread every time.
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
    bool workArrivesSoon() const;

    QMutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    bool m_stopped = false;
    std::atomic<int> m_queued {0};
    std::atomic<bool> m_sleeping {false};
    std::atomic<QAbstractEventDispatcher*> m_dispatcher {nullptr};
};
