// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include <QPointer>
#include <QTest>
#include <QTimer>

#include "engine/EngineIoThread.h"

/**
 * The engine's IO thread: work in order on the thread, callers that wait for their work however
 * long it takes, the Qt events of its objects while it sleeps, and no processor time when idle.
 */
class TestEngineIoThread : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testWorkRunsInOrderOnTheThread();
    void testCallerWaitsForItsWork_data();
    void testCallerWaitsForItsWork();
    void testManyCallersAtOnce();
    void testTimersOfItsObjectsFireWhileIdle();
    void testQueuedCallWakesIt();
    void testStoppedThreadTakesNoWork();
    void testIdleThreadTakesNoProcessorTime();

private:
    /** The processor time the IO thread has used so far. */
    std::chrono::nanoseconds ioThreadCpuTime();

    EngineIoThread* m_thread = nullptr;
};

void TestEngineIoThread::init()
{
    m_thread = new EngineIoThread();
    m_thread->start();
}

void TestEngineIoThread::cleanup()
{
    delete m_thread;
    m_thread = nullptr;
}

std::chrono::nanoseconds TestEngineIoThread::ioThreadCpuTime()
{
    timespec used {};
    m_thread->runAndWait([&]() { clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used); });
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

void TestEngineIoThread::testWorkRunsInOrderOnTheThread()
{
    std::vector<int> seen;
    bool allOnTheThread = true;
    for (int i = 0; i < 200; ++i) {
        QVERIFY(m_thread->post([&, i]() {
            seen.push_back(i);
            allOnTheThread = allOnTheThread && QThread::currentThread() == m_thread;
        }));
    }
    // Work waited for comes after all that was posted before it.
    std::size_t count = 0;
    QVERIFY(m_thread->runAndWait([&]() { count = seen.size(); }));
    QCOMPARE(count, std::size_t(200));
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(seen[static_cast<std::size_t>(i)], i);
    }
    QVERIFY(allOnTheThread);
}

void TestEngineIoThread::testCallerWaitsForItsWork_data()
{
    QTest::addColumn<int>("workMs");
    QTest::addRow("quick") << 0;
    // Longer than a waiting caller looks before it sleeps.
    QTest::addRow("slow") << 20;
}

void TestEngineIoThread::testCallerWaitsForItsWork()
{
    QFETCH(int, workMs);
    for (int round = 0; round < 20; ++round) {
        int result = 0;
        QVERIFY(m_thread->runAndWait([&]() {
            std::this_thread::sleep_for(std::chrono::milliseconds(workMs));
            result = round + 1;
        }));
        QCOMPARE(result, round + 1);
    }
}

void TestEngineIoThread::testManyCallersAtOnce()
{
    constexpr int kCallers = 4;
    constexpr int kCalls = 500;
    // Touched only on the IO thread: the callers' work never overlaps.
    int counter = 0;
    std::atomic<int> refused {0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&]() {
            for (int call = 0; call < kCalls; ++call) {
                if (!m_thread->runAndWait([&]() { ++counter; })) {
                    ++refused;
                }
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    QCOMPARE(refused.load(), 0);
    int total = 0;
    QVERIFY(m_thread->runAndWait([&]() { total = counter; }));
    QCOMPARE(total, kCallers * kCalls);
}

void TestEngineIoThread::testTimersOfItsObjectsFireWhileIdle()
{
    std::atomic<bool> fired {false};
    QPointer<QObject> owner;
    QVERIFY(m_thread->runAndWait([&]() {
        owner = new QObject();
        QTimer::singleShot(30, owner, [&]() { fired = true; });
    }));
    QTRY_VERIFY(fired.load());
    QVERIFY(m_thread->runAndWait([&]() { delete owner; }));
}

void TestEngineIoThread::testQueuedCallWakesIt()
{
    QPointer<QObject> owner;
    QVERIFY(m_thread->runAndWait([&]() { owner = new QObject(); }));
    // Long enough for the thread to have gone to sleep.
    QTest::qWait(100);
    // A queued call by name: what runs on the thread is Qt's own deletion of its object.
    QVERIFY(QMetaObject::invokeMethod(owner.data(), "deleteLater", Qt::QueuedConnection));
    QTRY_VERIFY(owner.isNull());
}

void TestEngineIoThread::testStoppedThreadTakesNoWork()
{
    bool ran = false;
    QVERIFY(m_thread->post([]() {}));
    m_thread->stop();
    QVERIFY(m_thread->isFinished());
    QVERIFY(!m_thread->post([&]() { ran = true; }));
    QVERIFY(!m_thread->runAndWait([&]() { ran = true; }));
    QVERIFY(!ran);
}

void TestEngineIoThread::testIdleThreadTakesNoProcessorTime()
{
    // A burst of quick requests first, which teaches the thread to look for more between them.
    for (int i = 0; i < 2000; ++i) {
        QVERIFY(m_thread->runAndWait([]() {}));
    }
    const std::chrono::nanoseconds before = ioThreadCpuTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::chrono::nanoseconds used = ioThreadCpuTime() - before;
    // Once the requests stop it sleeps: a short look and a wake-up at most, never a busy wait.
    QVERIFY2(used < std::chrono::milliseconds(30),
        qPrintable(QStringLiteral("%1 us used while idle").arg(used.count() / 1000)));
}

QTEST_GUILESS_MAIN(TestEngineIoThread)
#include "TestEngineIoThread.moc"
