// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <QStringList>
#include <QTest>

#include "kescl/events/VaEventsRaiserLibrary.h"
#include "kescl/events/kesConsumesVaEvents.h"
#include "kescl/events/kesRaisesVaEvents.h"
#include "kescl/events/kesVaEvent.h"

namespace
{
/** A log that threads append to. */
class Log
{
public:
    // Appends under the mutex, so consumers called from several threads never change the list at
    // the same time.
    void add(const QString& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line;
    }

    // Returns a copy taken under the lock, so the caller can compare it while other threads go on
    // appending.
    QStringList lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};

// An event object that carries a name, so a consumer can log which object it was given.
class NamedEvent : public kesVaEvent
{
public:
    explicit NamedEvent(QString name)
        : name(std::move(name))
    {
    }

    QString name;
};

/** Logs what it gets; reads as many int arguments as it is told to. */
class LoggingConsumer : public kesConsumesVaEvents
{
public:
    LoggingConsumer(QString name, Log& log, int intsToRead = 0)
        : m_name(std::move(name))
        , m_log(log)
        , m_intsToRead(intsToRead)
    {
    }

    // Reads exactly m_intsToRead ints and logs name:type(values); a consumer reading one int from
    // a raise of type 5 with 10, 20, 30 logs one:5(10).
    void onVaEventArgs(kesRaisesVaEvents*, int type, va_list args) override
    {
        QStringList values;
        for (int i = 0; i < m_intsToRead; ++i) {
            // va_arg advances args, so every consumer must be handed a list that starts at the
            // first argument for each of them to log the same values.
            values << QString::number(va_arg(args, int));
        }
        m_log.add(QStringLiteral("%1:%2(%3)").arg(m_name).arg(type).arg(values.join(QLatin1Char(','))));
    }

    void onVaEventObject(kesRaisesVaEvents*, const kesVaEvent& event) override
    {
        // Any event that is not a NamedEvent, such as the plain kesVaEvent the raiser library
        // sends, is logged with a question mark.
        const auto* named = dynamic_cast<const NamedEvent*>(&event);
        m_log.add(m_name + QLatin1Char(':') + (named ? named->name : QStringLiteral("?")));
    }

private:
    QString m_name;
    Log& m_log;
    int m_intsToRead;
};

/** Runs a function for every object event. */
class CallbackConsumer : public kesConsumesVaEvents
{
public:
    explicit CallbackConsumer(std::function<void()> callback)
        : m_callback(std::move(callback))
    {
    }

    // Type events run the same callback; their arguments are left unread.
    void onVaEventArgs(kesRaisesVaEvents*, int, va_list) override
    {
        m_callback();
    }

    void onVaEventObject(kesRaisesVaEvents*, const kesVaEvent&) override
    {
        m_callback();
    }

private:
    std::function<void()> m_callback;
};

/**
 * Runs work on another thread; false when it has not returned within a generous guard. The thread
 * is left behind then, so that a hang fails the test instead of blocking it.
 */
bool finishesOnOtherThread(const std::function<void()>& work)
{
    // The promise is held through a shared_ptr that the detached thread also owns, so set_value
    // stays valid after this function has returned on a timeout.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work, done]() {
        work();
        done->set_value();
    }).detach();
    // Waits at most 20 seconds; ready means work returned within that time.
    return finished.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}
} // namespace

/** The event raise/consume framework: order, arguments, threads and failing consumers. */
class TestkesRaisesVaEvents : public QObject
{
    Q_OBJECT

private slots:
    void testConsumerList_data();
    void testConsumerList();
    void testEachConsumerReadsTheWholeArgumentList();
    void testAddWaitsForRunningDispatch();
    void testThrowingConsumerLeavesSourceUsable();
    void testRaiseFromSecondLibraryThread();
};

void TestkesRaisesVaEvents::testConsumerList_data()
{
    // Steps: "+a" adds consumer a, "-a" removes its first entry; then one event "e" is raised.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("calls");

    QTest::addRow("no consumers") << QStringList {} << QStringList {};
    QTest::addRow("order of adding") << QStringList {"+b", "+a", "+c"} << QStringList {"b:e", "a:e", "c:e"};
    QTest::addRow("added twice, called twice") << QStringList {"+a", "+b", "+a"} << QStringList {"a:e", "b:e", "a:e"};
    QTest::addRow("one removal takes the first entry")
        << QStringList {"+a", "+b", "+a", "-a"} << QStringList {"b:e", "a:e"};
    QTest::addRow("removing an absent consumer") << QStringList {"+a", "-b"} << QStringList {"a:e"};
}

void TestkesRaisesVaEvents::testConsumerList()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, calls);

    Log log;
    LoggingConsumer a(QStringLiteral("a"), log);
    LoggingConsumer b(QStringLiteral("b"), log);
    LoggingConsumer c(QStringLiteral("c"), log);
    // Indexed by the step's letter minus 'a', so steps may name only a, b or c.
    kesConsumesVaEvents* const consumers[] = {&a, &b, &c};
    kesRaisesVaEvents source;
    for (const QString& step : steps) {
        // The character after the sign picks the consumer: "+b" gives consumers[1].
        kesConsumesVaEvents* consumer = consumers[step.at(1).unicode() - 'a'];
        if (step.startsWith(QLatin1Char('+'))) {
            source.addVaEventsConsumer(consumer);
        } else {
            // Any step that does not start with '+' is a removal.
            source.removeVaEventsConsumer(consumer);
        }
    }
    // One event is raised after all the steps; each log line is consumer:e, in the order the
    // consumers were called.
    source.raise(NamedEvent(QStringLiteral("e")));
    QCOMPARE(log.lines(), calls);
}

void TestkesRaisesVaEvents::testEachConsumerReadsTheWholeArgumentList()
{
    Log log;
    LoggingConsumer readsThree(QStringLiteral("three"), log, 3);
    LoggingConsumer readsNone(QStringLiteral("none"), log, 0);
    LoggingConsumer readsOne(QStringLiteral("one"), log, 1);
    kesRaisesVaEvents source;
    source.addVaEventsConsumer(&readsThree);
    source.addVaEventsConsumer(&readsNone);
    source.addVaEventsConsumer(&readsOne);

    // The three consumers read three, none and one of the same ints; each must see the list from
    // its start, for example one:5(10), not values left over from the consumer before it.
    source.raiseType(5, 10, 20, 30);
    QCOMPARE(log.lines(), (QStringList {"three:5(10,20,30)", "none:5()", "one:5(10)"}));
}

void TestkesRaisesVaEvents::testAddWaitsForRunningDispatch()
{
    Log log;
    // The adder fulfils this promise just before calling addVaEventsConsumer, and the slow
    // consumer waits on it, so the add is attempted while a dispatch is surely running.
    std::promise<void> adderStarted;
    std::shared_future<void> adderStartedFuture = adderStarted.get_future().share();
    CallbackConsumer slow([&log, adderStartedFuture]() {
        log.add(QStringLiteral("dispatch started"));
        adderStartedFuture.wait();
        // Give the adder every chance to get in while this dispatch still runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        log.add(QStringLiteral("dispatch finished"));
    });
    LoggingConsumer late(QStringLiteral("late"), log);
    kesRaisesVaEvents source;
    source.addVaEventsConsumer(&slow);

    auto raiser = std::async(std::launch::async, [&]() { source.raise(NamedEvent(QStringLiteral("first"))); });
    // The adder starts only after the dispatch has entered the slow consumer.
    QTRY_VERIFY(log.lines().contains(QStringLiteral("dispatch started")));
    auto adder = std::async(std::launch::async, [&]() {
        adderStarted.set_value();
        source.addVaEventsConsumer(&late);
        log.add(QStringLiteral("added"));
    });
    // The wait is bounded, so an add that never returns fails the test instead of hanging it.
    QVERIFY(adder.wait_for(std::chrono::seconds(20)) == std::future_status::ready);
    raiser.get();
    // "added" coming after "dispatch finished" shows the add was held back until the running raise
    // returned.
    QCOMPARE(log.lines(), (QStringList {"dispatch started", "dispatch finished", "added"}));
}

void TestkesRaisesVaEvents::testThrowingConsumerLeavesSourceUsable()
{
    Log log;
    CallbackConsumer throwing([]() { throw std::runtime_error("consumer failed"); });
    LoggingConsumer after(QStringLiteral("after"), log);
    kesRaisesVaEvents source;
    source.addVaEventsConsumer(&throwing);

    // Both forms of raise pass the consumer's exception on to the caller.
    QVERIFY_EXCEPTION_THROWN(source.raise(NamedEvent(QStringLiteral("e"))), std::runtime_error);
    QVERIFY_EXCEPTION_THROWN(source.raiseType(1, 2), std::runtime_error);

    // If the throw had left the source locked, this add would block; running it on another thread
    // turns that into a failed check.
    QVERIFY(finishesOnOtherThread([&]() {
        source.addVaEventsConsumer(&after);
        source.removeVaEventsConsumer(&throwing);
    }));
    source.raise(NamedEvent(QStringLiteral("e")));
    // Only "after" is called, because the throwing consumer was removed.
    QCOMPARE(log.lines(), QStringList {"after:e"});
}

void TestkesRaisesVaEvents::testRaiseFromSecondLibraryThread()
{
    // The other library raises while this one keeps changing the consumer list. A consumer that
    // is called after its removal returned, or a list changed under a running walk, is the fault.
    std::atomic<int> calls {0};
    std::atomic<bool> calledAfterRemoval {false};
    std::atomic<bool> removed {false};
    // steady counts every call; all 20000 raises, of either form, must reach it.
    CallbackConsumer steady([&calls]() { ++calls; });
    // coming flags any call that arrives while removed is true, that is, after
    // removeVaEventsConsumer has returned.
    CallbackConsumer coming([&removed, &calledAfterRemoval]() {
        if (removed) {
            calledAfterRemoval = true;
        }
    });
    kesRaisesVaEvents source;
    source.addVaEventsConsumer(&steady);

    // The raises come from the second library on a thread of its own while this loop keeps adding
    // and removing coming.
    auto raising = std::async(std::launch::async, [&source]() { raiseVaEventsFromLibraryThread(source, 20000); });
    int rounds = 0;
    while (raising.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // removed is cleared before the add and set only after the remove returns, so a call
        // during that window is allowed and not flagged.
        removed = false;
        source.addVaEventsConsumer(&coming);
        source.removeVaEventsConsumer(&coming);
        removed = true;
        ++rounds;
    }
    raising.get();
    // At least one round shows the list really did change while the raises were under way.
    QVERIFY(rounds > 0);
    QCOMPARE(calls.load(), 20000);
    QVERIFY(!calledAfterRemoval);
}

QTEST_APPLESS_MAIN(TestkesRaisesVaEvents)
#include "TestkesRaisesVaEvents.moc"
