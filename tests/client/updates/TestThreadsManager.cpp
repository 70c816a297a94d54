// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QTest>

#include "client/updates/ThreadExitMarker.h"
#include "client/updates/ThreadGate.h"
#include "client/updates/ThreadsManager.h"

namespace
{
// Period for each waitForStop call; workers call it in a loop until it returns true.
constexpr std::chrono::milliseconds kPoll(50);

// The body of a worker: serve until stopped, then leave.
void serveUntilStopped(ThreadsManager& threads, std::atomic<bool>& ended)
{
    ThreadExitMarker::arm(ended);
    while (!threads.waitForStop(kPoll)) {
    }
    threads.removeCurrentThread();
}
} // namespace

/** An object of the main thread whose work a worker waits for. */
class MainThreadService : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainThreadService)

public:
    MainThreadService() = default;
    // Opened by serve, which runs on the main thread.
    ThreadGate served;

public slots:
    // Called by name through a queued invocation, so it runs only when the main thread handles its
    // events.
    void serve()
    {
        served.open();
    }
};

class TestThreadsManager : public QObject
{
    Q_OBJECT

private slots:
    void testStartsOneThread();
    void testNoStartAfterStop();
    void testJoinsThreadThatEndedBeforeTheJoin();
    void testJoinKeepsMainThreadEventsRunning();
    void testJoinNudges_data();
    void testJoinNudges();
};

void TestThreadsManager::testStartsOneThread()
{
    ThreadsManager threads;
    std::atomic<bool> ended {false};
    std::atomic<int> started {0};
    auto body = [&] {
        ++started;
        serveUntilStopped(threads, ended);
    };
    // Both calls return true, but the count of 1 checked below shows only the first one started a
    // thread.
    QVERIFY(threads.startIfNone(body));
    QVERIFY(threads.startIfNone(body));
    // stop ends the worker's waitForStop loop; `ended` being true after joinAll shows the join
    // waited until the thread itself had exited.
    threads.stop();
    threads.joinAll();
    QCOMPARE(started.load(), 1);
    QVERIFY(ended);
}

void TestThreadsManager::testNoStartAfterStop()
{
    ThreadsManager threads;
    threads.stop();
    bool ran = false;
    // After stop, startIfNone returns false and the body never runs; joinAll with no thread
    // started still returns.
    QVERIFY(!threads.startIfNone([&] { ran = true; }));
    threads.joinAll();
    QVERIFY(!ran);
}

void TestThreadsManager::testJoinsThreadThatEndedBeforeTheJoin()
{
    ThreadsManager threads;
    std::atomic<bool> ended {false};
    ThreadGate removed;
    QVERIFY(threads.startIfNone([&] {
        ThreadExitMarker::arm(ended);
        while (!threads.waitForStop(kPoll)) {
        }
        threads.removeCurrentThread();
        removed.open();
        // Still running after it has signed off: the join must wait for this too.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }));
    threads.stop();
    // Waiting for the gate puts joinAll after the worker has removed itself, while it still
    // sleeps; `ended` must nevertheless be true once joinAll returns.
    removed.wait();
    threads.joinAll();
    QVERIFY(ended);
}

void TestThreadsManager::testJoinKeepsMainThreadEventsRunning()
{
    MainThreadService service;
    ThreadsManager threads;
    std::atomic<bool> ended {false};
    QVERIFY(threads.startIfNone([&] {
        ThreadExitMarker::arm(ended);
        while (!threads.waitForStop(kPoll)) {
        }
        // Work the main thread finishes, asked for only once the main thread is joining.
        QMetaObject::invokeMethod(&service, "serve", Qt::QueuedConnection);
        service.served.wait();
        threads.removeCurrentThread();
    }));
    threads.stop();
    threads.joinAll();
    QVERIFY(service.served.isOpen());
    QVERIFY(ended);
}

void TestThreadsManager::testJoinNudges_data()
{
    QTest::addColumn<bool>("fromMainThread");
    QTest::addRow("main thread with its events") << true;
    QTest::addRow("thread without an event dispatcher") << false;
}

// The worker blocks on nudged after the stop and opens it only through the callback given to
// joinAll. joinAll can therefore return only if it calls that callback while waiting, both on the
// main thread and on a std::thread.
void TestThreadsManager::testJoinNudges()
{
    QFETCH(bool, fromMainThread);

    ThreadsManager threads;
    ThreadGate nudged;
    std::atomic<bool> ended {false};
    QVERIFY(threads.startIfNone([&] {
        ThreadExitMarker::arm(ended);
        while (!threads.waitForStop(kPoll)) {
        }
        nudged.wait();
        threads.removeCurrentThread();
    }));
    threads.stop();
    const auto join = [&] {
        threads.joinAll([&] { nudged.open(); });
    };
    if (fromMainThread) {
        join();
    } else {
        // A plain std::thread, on which the join runs with no Qt event dispatcher.
        std::thread joiner(join);
        joiner.join();
    }
    QVERIFY(ended);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which gives the main thread the event dispatcher
// that the queued serve call needs.
QTEST_GUILESS_MAIN(TestThreadsManager)
#include "TestThreadsManager.moc"
