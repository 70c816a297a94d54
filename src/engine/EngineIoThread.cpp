// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineIoThread.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include "engine/linux/EngineWaitWord.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The longest the thread looks for more work before it sleeps: about what a hand-off to a
// sleeping thread costs on a virtual machine, the waiting caller's time included, so that looking
// never costs much more than the wake-up it may save. Only gaps up to this long are looked through.
constexpr auto kLongestLook = std::chrono::microseconds(150);
// How long a caller waiting for its work looks before it sleeps: the work of a request and the
// wake-up of the thread fit in it; a slow handler is waited for asleep.
constexpr auto kCallerLook = std::chrono::microseconds(200);
// Looks between two readings of the clock: reading it on every look would cost more than the look.
constexpr int kLooksPerClockReading = 64;

/** A short pause of the processor between looks, without giving up the thread's turn. */
inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

/** Looks for ready() for up to budget; whether it came. */
template <typename Ready>
bool spinFor(Clock::duration budget, Ready ready)
{
    // With one processor the look would only keep the other thread from running.
    static const bool worthIt = std::thread::hardware_concurrency() > 1;
    if (!worthIt || budget <= Clock::duration::zero()) {
        return ready();
    }
    const auto deadline = Clock::now() + budget;
    for (;;) {
        for (int look = 0; look < kLooksPerClockReading; ++look) {
            if (ready()) {
                return true;
            }
            relax();
        }
        if (Clock::now() >= deadline) {
            return ready();
        }
    }
}

/** What a caller of runAndWait and the work it posted share; the word goes Pending, then Done. */
struct Rendezvous
{
    enum : int
    {
        Pending,
        CallerSleeps,
        Done,
    };
    const std::function<void()>* work;
    std::atomic<int> state {Pending};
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
    m_lastPost.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    // Paired with the thread's own check: either it sees the work or this sees it sleeping.
    if (m_sleeping.load()) {
        wake();
    }
    return true;
}

void EngineIoThread::wake()
{
    // Held while waking: the thread's dispatcher goes away with the thread, which may be ending.
    std::lock_guard<std::mutex> lock(m_dispatcherMutex);
    if (m_dispatcher) {
        m_dispatcher->wakeUp();
    }
}

bool EngineIoThread::runAndWait(const std::function<void()>& work)
{
    Rendezvous rendezvous;
    rendezvous.work = &work;
    // One pointer: the queued work fits in the function object itself, with nothing allocated.
    Rendezvous* shared = &rendezvous;
    if (!post([shared]() {
            (*shared->work)();
            // The caller may return as soon as it sees Done: the word is the last thing touched,
            // and waking a word nobody sleeps on any more is harmless.
            std::atomic<int>& state = shared->state;
            if (state.exchange(Rendezvous::Done) == Rendezvous::CallerSleeps) {
                EngineWaitWord::wakeAll(state);
            }
        })) {
        return false;
    }
    if (spinFor(kCallerLook, [&]() { return rendezvous.state.load(std::memory_order_acquire) == Rendezvous::Done; })) {
        return true;
    }
    int expected = Rendezvous::Pending;
    if (rendezvous.state.compare_exchange_strong(expected, Rendezvous::CallerSleeps)) {
        while (rendezvous.state.load() != Rendezvous::Done) {
            EngineWaitWord::waitWhile(rendezvous.state, Rendezvous::CallerSleeps);
        }
    }
    return true;
}

void EngineIoThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_stopping = true;
    requestInterruption();
    wake();
    wait();
    {
        // Taken after the thread let go of it: everything the thread did comes before what follows.
        std::lock_guard<std::mutex> lock(m_dispatcherMutex);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_queued = 0;
}

void EngineIoThread::run()
{
    {
        std::lock_guard<std::mutex> lock(m_dispatcherMutex);
        m_dispatcher = eventDispatcher();
    }
    QEventLoop loop;
    bool idle = false;
    Clock::time_point idleSince;
    while (!isInterruptionRequested()) {
        if (runQueued()) {
            if (idle) {
                idle = false;
                // From when the thread went idle to when the work was posted: a wake-up it slept
                // through does not count, or sleeping once would make every gap look too long.
                const Clock::time_point posted {Clock::duration(m_lastPost.load(std::memory_order_relaxed))};
                learnGap(std::max(posted - idleSince, Clock::duration::zero()));
            }
            continue;
        }
        loop.processEvents(QEventLoop::AllEvents);
        if (!idle) {
            idle = true;
            idleSince = Clock::now();
        }
        if (workArrivesSoon()) {
            continue;
        }
        m_sleeping = true;
        if (m_queued.load() == 0 && !isInterruptionRequested()) {
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        m_sleeping = false;
    }
    std::lock_guard<std::mutex> lock(m_dispatcherMutex);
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
    work();
    return true;
}

bool EngineIoThread::workArrivesSoon() const
{
    return spinFor(m_look, [this]() { return m_queued.load() > 0 || m_stopping.load(std::memory_order_relaxed); });
}

void EngineIoThread::learnGap(Clock::duration gap)
{
    // A running mean of the last few gaps, each counted as no longer than twice the longest look:
    // one long pause does not end the looks of a busy page, two do, and a few quick requests bring
    // them back.
    m_typicalGap = (m_typicalGap * 3 + std::min<Clock::duration>(gap, kLongestLook * 2)) / 4;
    // Gaps longer than a wake-up are slept through at once. Shorter ones vary a lot (a page's
    // script, a garbage collection), so the look reaches well past the typical gap: it ends as
    // soon as work comes, and a missed piece costs a whole wake-up.
    m_look = m_typicalGap <= kLongestLook ? std::min<Clock::duration>(m_typicalGap * 3, kLongestLook * 2)
                                          : Clock::duration::zero();
}
