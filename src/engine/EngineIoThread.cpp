// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineIoThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMutexLocker>

namespace
{

// How long the thread, and a caller waiting for it, keep looking before they sleep. Far below
// what a request costs, and spent only right after work.
constexpr auto kLookAhead = std::chrono::microseconds(1000);

/** A short pause of the processor between looks, without giving up the thread's turn. */
inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

template <typename Ready>
bool spinUntil(Ready ready)
{
    // With one processor the look would only keep the other thread from running.
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (!worthIt) {
        return ready();
    }
    const auto deadline = std::chrono::steady_clock::now() + kLookAhead;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            return true;
        }
        relax();
    }
    return ready();
}

} // namespace

EngineIoThread::EngineIoThread(QObject* parent)
    : QThread(parent)
{
}

EngineIoThread::~EngineIoThread()
{
    stop();
}

bool EngineIoThread::post(std::function<void()> work)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped) {
            return false;
        }
        m_queue.push_back(std::move(work));
        ++m_queued;
    }
    // Paired with the thread's own check: either it sees the work or this sees it sleeping.
    if (m_sleeping.load()) {
        if (QAbstractEventDispatcher* dispatcher = m_dispatcher.load()) {
            dispatcher->wakeUp();
        }
    }
    return true;
}

bool EngineIoThread::runAndWait(const std::function<void()>& work)
{
    std::mutex mutex;
    std::condition_variable doneCondition;
    std::atomic<bool> done {false};
    // Set as the work's very last step: from then on it touches nothing of this frame.
    std::atomic<bool> letGo {false};
    if (!post([&]() {
            work();
            {
                std::lock_guard<std::mutex> lock(mutex);
                done = true;
            }
            doneCondition.notify_one();
            letGo = true;
        })) {
        return false;
    }
    if (!spinUntil([&]() { return done.load(); })) {
        std::unique_lock<std::mutex> lock(mutex);
        doneCondition.wait(lock, [&]() { return done.load(); });
    }
    while (!letGo.load()) {
        std::this_thread::yield();
    }
    return true;
}

void EngineIoThread::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopped = true;
    }
    requestInterruption();
    if (QAbstractEventDispatcher* dispatcher = m_dispatcher.load()) {
        dispatcher->wakeUp();
    }
    wait();
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
    m_queued = 0;
}

void EngineIoThread::run()
{
    m_dispatcher = eventDispatcher();
    QEventLoop loop;
    while (!isInterruptionRequested()) {
        if (runQueued()) {
            continue;
        }
        loop.processEvents(QEventLoop::AllEvents);
        if (workArrivesSoon()) {
            continue;
        }
        m_sleeping = true;
        if (m_queued.load() == 0 && !isInterruptionRequested()) {
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        m_sleeping = false;
    }
    m_dispatcher = nullptr;
}

bool EngineIoThread::runQueued()
{
    std::function<void()> work;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.empty() || m_stopped) {
            return false;
        }
        work = std::move(m_queue.front());
        m_queue.pop_front();
        --m_queued;
    }
    work();
    return true;
}

bool EngineIoThread::workArrivesSoon() const
{
    return spinUntil([this]() { return m_queued.load() > 0 || isInterruptionRequested(); });
}
