// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>

#include <QSignalSpy>
#include <QTest>

#include "platform/linux/TerminationSignalsPosix.h"

namespace
{
// Counts calls to ownHandler. A volatile sig_atomic_t is the type a signal handler may assign.
volatile std::sig_atomic_t g_ownHandlerCalls = 0;

void ownHandler(int)
{
    g_ownHandlerCalls = g_ownHandlerCalls + 1;
}

// Reads the current handler without changing it. A null new action makes sigaction only report.
void (*currentHandler(int signal))(int)
{
    struct sigaction action = {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler;
}
} // namespace

/** The system's requests to end, raised in this process, reported through its event loop. */
class TestTerminationSignalsPosix : public QObject
{
    Q_OBJECT

private slots:
    void testRequestIsReportedNotFatal_data();
    void testRequestIsReportedNotFatal();
    void testEveryRequestIsReported();
    void testPreviousHandlerComesBack();
    void testOnlyOneAtATime();
};

// One row each for the three termination signals the layer must catch.
void TestTerminationSignalsPosix::testRequestIsReportedNotFatal_data()
{
    QTest::addColumn<int>("signal");

    QTest::addRow("SIGTERM (log-out, service stop)") << int(SIGTERM);
    QTest::addRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::addRow("SIGHUP (terminal closed)") << int(SIGHUP);
}

void TestTerminationSignalsPosix::testRequestIsReportedNotFatal()
{
    QFETCH(int, signal);

    TerminationSignalsPosix layer;
    QVERIFY(layer.isActive());
    QSignalSpy spy(&layer, &AbstractTerminationSignals::terminationRequested);
    // raise delivers the signal at once. The test surviving shows the default terminate action was
    // replaced.
    QCOMPARE(::raise(signal), 0);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.size(), 1);
    // The first argument of the emission is the signal number.
    QCOMPARE(spy.first().first().toInt(), signal);
}

void TestTerminationSignalsPosix::testEveryRequestIsReported()
{
    TerminationSignalsPosix layer;
    QSignalSpy spy(&layer, &AbstractTerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    // Both are reported, in the order raised; the second does not swallow the first.
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 10000);
    QCOMPARE(spy.at(0).first().toInt(), int(SIGTERM));
    QCOMPARE(spy.at(1).first().toInt(), int(SIGHUP));
}

void TestTerminationSignalsPosix::testPreviousHandlerComesBack()
{
    struct sigaction own = {};
    own.sa_handler = ownHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction before = {};
    // Installs ownHandler and saves the earlier action in before, so it can be restored at the
    // end.
    QCOMPARE(sigaction(SIGHUP, &own, &before), 0);
    {
        TerminationSignalsPosix layer;
        // While the layer lives, its own handler is installed in place of ownHandler.
        QVERIFY(currentHandler(SIGHUP) != ownHandler);
    }
    QVERIFY(currentHandler(SIGHUP) == ownHandler);
    g_ownHandlerCalls = 0;
    ::raise(SIGHUP);
    // Destroying the layer put ownHandler back, and it runs once per raise.
    QCOMPARE(int(g_ownHandlerCalls), 1);
    sigaction(SIGHUP, &before, nullptr);
}

void TestTerminationSignalsPosix::testOnlyOneAtATime()
{
    TerminationSignalsPosix first;
    TerminationSignalsPosix second;
    QVERIFY(first.isActive());
    // While first holds the signals, a second instance stays inactive and create returns null.
    QVERIFY(!second.isActive());
    QVERIFY(!AbstractTerminationSignals::create());
    QSignalSpy spy(&first, &AbstractTerminationSignals::terminationRequested);
    ::raise(SIGINT);
    // The first instance still reports after the refused attempts.
    QVERIFY(spy.wait(10000));
}

QTEST_GUILESS_MAIN(TestTerminationSignalsPosix)
#include "TestTerminationSignalsPosix.moc"
