// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include "corelink/QtAbstractComplexModule.h"

namespace
{
/** A child module whose runs end on the event loop, with the outcome the test sets. */
class ScriptedModule : public QtAbstractModule
{
public:
    // log is borrowed, not owned; Fixture keeps it alive longer than the modules.
    ScriptedModule(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
    }

    // Logs the call and reports the start at once, but ends the run from a queued call, so
    // completion always comes later on the event loop. The outcome flags are OR-ed in at that
    // point, so once set they stay set on later runs.
    void initialize(bool doInit) override
    {
        m_log->append(m_name + (doInit ? QStringLiteral(" init") : QStringLiteral(" deinit")));
        setInitializeRunning(true, doInit);
        QMetaObject::invokeMethod(
            this,
            [this, doInit]() {
                // A failure is applied only to init runs with a non-empty failWith; deinit runs
                // never fail.
                if (doInit && failWith.size()) {
                    m_initFailed = true;
                    m_errorDescription = failWith;
                }
                m_needExit = m_needExit || exit;
                m_needRestart = m_needRestart || restart;
                m_abortedByUser = m_abortedByUser || aborted;
                setInitializeRunning(false, doInit);
            },
            Qt::QueuedConnection);
    }

    // The outcome the next run ends with. It is set by the test before the run starts.
    QString failWith;
    bool exit = false;
    bool restart = false;
    bool aborted = false;

private:
    QString m_name;
    QStringList* m_log;
};

/** A complex module whose own work is logged around its children's. */
class Complex : public QtAbstractComplexModule
{
public:
    explicit Complex(QStringList* log)
        : m_log(log)
    {
    }

    using QtAbstractComplexModule::addModule;
    using QtAbstractComplexModule::currentModuleIndex;

protected:
    // Logs and then calls the base, so the base behaviour is kept and the log shows where the
    // hooks fall around the children.
    void initializeSelfBefore(bool init) override
    {
        m_log->append(QStringLiteral("before %1").arg(init));
        QtAbstractComplexModule::initializeSelfBefore(init);
    }

    void initializeSelfAfter(bool init) override
    {
        m_log->append(QStringLiteral("after %1").arg(init));
        QtAbstractComplexModule::initializeSelfAfter(init);
    }

private:
    QStringList* m_log;
};

// log is declared first, so it is built before the modules that hold its pointer and destroyed
// after them.
struct Fixture
{
    QStringList log;
    Complex parent {&log};
    ScriptedModule a {QStringLiteral("A"), &log};
    ScriptedModule b {QStringLiteral("B"), &log};

    Fixture()
    {
        parent.addModule(&a);
        parent.addModule(&b);
    }
};

/** Runs the module once and waits for its end. */
bool runToEnd(QtAbstractModule& module, bool init)
{
    // The spy exists before initialize, so an end emitted inside the call (as with no children) is
    // not missed. qWaitFor returns false if no emission with a false first argument arrives before
    // its timeout.
    QSignalSpy ended(&module, &QtAbstractModule::initializeRunning);
    module.initialize(init);
    return QTest::qWaitFor([&ended]() {
        for (const QList<QVariant>& call : ended) {
            if (!call.at(0).toBool()) {
                return true;
            }
        }
        return false;
    });
}
} // namespace

class TestQtAbstractComplexModule : public QObject
{
    Q_OBJECT

private slots:
    void testWithoutChildren();
    void testForwardThenBackward();
    void testFailureStopsTheRun();
    void testExitStopsTheRun();
    void testRestartTakenFromLastChild_data();
    void testRestartTakenFromLastChild();
    void testSecondCallIgnoredWhileRunning();
    void testStrayReportIgnored();
    void testInitializeFromAnotherThread();
};

void TestQtAbstractComplexModule::testWithoutChildren()
{
    QStringList log;
    Complex module(&log);
    QSignalSpy running(&module, &QtAbstractModule::initializeRunning);
    module.initialize(true);
    // With no children the run starts and ends inside initialize. Both emissions, as (running,
    // init), are recorded without any event loop.
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.at(0), (QList<QVariant> {true, true}));
    QCOMPARE(running.at(1), (QList<QVariant> {false, true}));
    QCOMPARE(log, (QStringList {"before 1", "after 1"}));
}

// Init visits the children forward and deinit backward, with the before and after hooks around
// each run. currentModuleIndex ends on the last child (1) after init and is back at 0 after
// deinit.
void TestQtAbstractComplexModule::testForwardThenBackward()
{
    Fixture f;
    QVERIFY(runToEnd(f.parent, true));
    QCOMPARE(f.parent.currentModuleIndex(), 1);
    QVERIFY(runToEnd(f.parent, false));
    QCOMPARE(f.parent.currentModuleIndex(), 0);
    QCOMPARE(f.log,
        (QStringList {"before 1", "A init", "B init", "after 1", "before 0", "B deinit", "A deinit", "after 0"}));
    QVERIFY(!f.parent.initFailed(true));
}

// A's failure ends the run: B never starts, but the after hook still runs and A's error
// description is taken over. initFailed(false) stays false.
void TestQtAbstractComplexModule::testFailureStopsTheRun()
{
    Fixture f;
    f.a.failWith = QStringLiteral("disk full");
    QVERIFY(runToEnd(f.parent, true));
    QVERIFY(f.parent.initFailed(true));
    QVERIFY(!f.parent.initFailed(false));
    QCOMPARE(f.parent.errorDescription(), QStringLiteral("disk full"));
    QVERIFY(!f.log.contains(QStringLiteral("B init")));
    QCOMPARE(f.log.last(), QStringLiteral("after 1"));
}

// An exit request from A stops the run the same way, but records no failure.
void TestQtAbstractComplexModule::testExitStopsTheRun()
{
    Fixture f;
    f.a.exit = true;
    QVERIFY(runToEnd(f.parent, true));
    QVERIFY(f.parent.needExit());
    QVERIFY(!f.parent.initFailed(true));
    QVERIFY(!f.log.contains(QStringLiteral("B init")));
}

void TestQtAbstractComplexModule::testRestartTakenFromLastChild_data()
{
    QTest::addColumn<bool>("aRestart");
    QTest::addColumn<bool>("bRestart");
    QTest::addColumn<bool>("expected");
    // needRestart is expected to come from the last child only: A alone gives false, and B gives
    // true whatever A reports.
    QTest::addRow("only the first child") << true << false << false;
    QTest::addRow("only the last child") << false << true << true;
    QTest::addRow("both") << true << true << true;
}

void TestQtAbstractComplexModule::testRestartTakenFromLastChild()
{
    QFETCH(bool, aRestart);
    QFETCH(bool, bRestart);
    QFETCH(bool, expected);
    Fixture f;
    f.a.restart = aRestart;
    f.b.restart = bRestart;
    // aborted follows bRestart, so abortedByUser is checked together with the last child's
    // restart.
    f.b.aborted = bRestart;
    QVERIFY(runToEnd(f.parent, true));
    QCOMPARE(f.parent.needRestart(), expected);
    QCOMPARE(f.parent.abortedByUser(), bRestart);
}

void TestQtAbstractComplexModule::testSecondCallIgnoredWhileRunning()
{
    Fixture f;
    QSignalSpy running(&f.parent, &QtAbstractModule::initializeRunning);
    // The second and third calls come while the first run is still in flight and are expected to
    // be dropped. The result is exactly one start, one end and a single "A init".
    f.parent.initialize(true);
    f.parent.initialize(false);
    f.parent.initialize(true);
    QTRY_COMPARE(running.count(), 2);
    QCOMPARE(f.log.count(QStringLiteral("A init")), 1);
    QVERIFY(!f.log.contains(QStringLiteral("A deinit")));
}

void TestQtAbstractComplexModule::testStrayReportIgnored()
{
    Fixture f;
    QSignalSpy running(&f.parent, &QtAbstractModule::initializeRunning);
    // A child run by someone else while the parent is idle does not start or end a parent run.
    QSignalSpy childRan(&f.b, &QtAbstractModule::initializeRunning);
    f.b.initialize(true);
    QTRY_COMPARE(childRan.count(), 2);
    // Lets any queued reaction to B's report run before the parent is checked. The parent should
    // have emitted nothing and kept index 0.
    QCoreApplication::processEvents();
    QCOMPARE(running.count(), 0);
    QCOMPARE(f.parent.currentModuleIndex(), 0);
}

void TestQtAbstractComplexModule::testInitializeFromAnotherThread()
{
    Fixture f;
    QSignalSpy running(&f.parent, &QtAbstractModule::initializeRunning);
    // initialize is called from another thread. The test expects the work to be re-posted to the
    // module's thread, so nothing is emitted until the test thread's loop runs under QTRY_COMPARE.
    QThread* caller = QThread::create([&f]() { f.parent.initialize(true); });
    caller->start();
    caller->wait();
    delete caller;
    // Re-posted to the module's own thread: nothing ran on the caller's.
    QCOMPARE(running.count(), 0);
    QTRY_COMPARE(running.count(), 2);
    QCOMPARE(f.log, (QStringList {"before 1", "A init", "B init", "after 1"}));
}

QTEST_GUILESS_MAIN(TestQtAbstractComplexModule)
#include "TestQtAbstractComplexModule.moc"
