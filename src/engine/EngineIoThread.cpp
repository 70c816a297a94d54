// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineIoThread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QEventLoop>

namespace
{

// How often a thread looks for what it waits for, a processor pause apart, before it sleeps. A
// caller waiting for its work looks about as long as waking the IO thread and a small handler
// take (some 15 microseconds), so that the answer does not have to wake it; the IO thread itself
// looks only briefly after work, for work queued right behind it: the next request comes far
// later, and looking until then would keep a core busy for nothing. Longer looks buy little and
// cost much on a busy machine, where the other side may not be running at all. Counted rather
// than timed, because reading the clock costs more than a look.
constexpr int kCallerLooks = 1000;
constexpr int kIdleLooks = 64;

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
bool lookFor(int looks, Ready ready)
{
    // With one processor the look would only keep the other thread from running.
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (worthIt) {
        for (int look = 0; look < looks; ++look) {
            if (ready()) {
                return true;
            }
            relax();
        }
    }
    return ready();
}

/** A caller of runAndWait and its work, on the caller's stack while it waits. */
struct Waiter
{
    explicit Waiter(const std::function<void()>& toRun)
        : work(toRun)
    {
    }

    const std::function<void()>& work;
    std::mutex mutex;
    std::condition_variable doneCondition;
    std::atomic<bool> done {false};
    std::atomic<bool> sleeping {false};
    // Set as the work's very last step: from then on it touches nothing of the waiter.
    std::atomic<bool> letGo {false};

    /** On the IO thread. */
    void run()
    {
        work();
        done = true;
        // Paired with the caller's own check: either it sees the work done or this sees it sleeping.
        if (sleeping.load()) {
            std::lock_guard<std::mutex> lock(mutex);
            doneCondition.notify_one();
        }
        letGo = true;
    }

    /** On the caller's thread. */
    void wait()
    {
        if (!lookFor(kCallerLooks, [this]() { return done.load(); })) {
            sleeping = true;
            std::unique_lock<std::mutex> lock(mutex);
            doneCondition.wait(lock, [this]() { return done.load(); });
        }
        while (!letGo.load()) {
            std::this_thread::yield();
        }
    }
};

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
        std::lock_guard<std::mutex> lock(m_mutex);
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

void EngineIoThread::expectWork()
{
    m_expecting = true;
    if (m_sleeping.load()) {
        if (QAbstractEventDispatcher* dispatcher = m_dispatcher.load()) {
            dispatcher->wakeUp();
        }
    }
}

bool EngineIoThread::runAndWait(const std::function<void()>& work)
{
    Waiter waiter(work);
    // A single pointer: small enough for the function object to hold it without allocating.
    Waiter* const pending = &waiter;
    if (!post([pending]() { pending->run(); })) {
        return false;
    }
    waiter.wait();
    return true;
}

void EngineIoThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    requestInterruption();
    if (QAbstractEventDispatcher* dispatcher = m_dispatcher.load()) {
        dispatcher->wakeUp();
    }
    wait();
    std::lock_guard<std::mutex> lock(m_mutex);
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
        // Announced work is on its way, a few steps of the caller behind: worth as long a look as
        // a caller's wait for its answer.
        if (workArrivesSoon(m_expecting.exchange(false) ? kCallerLooks : kIdleLooks)) {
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
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty() || m_stopped) {
            return false;
        }
        work = std::move(m_queue.front());
        m_queue.pop_front();
        --m_queued;
    }
    // What was announced is here: no longer worth a long look afterwards.
    m_expecting = false;
    work();
    return true;
}

bool EngineIoThread::workArrivesSoon(int looks) const
{
    // A stop wakes the thread anyway; asking for it on every look would cost more than the look.
    return lookFor(looks, [this]() { return m_queued.load() > 0; }) || isInterruptionRequested();
}
