// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "client/QtAppDelayedShutdownManager.h"
#include "support/TestEventLoop.h"

namespace
{
bool loopQuits(QtAppDelayedShutdownManager& manager)
{
    // true only when runUntilQuit succeeds around manager.exec() and the manager then reports its
    // quit as done.
    return TestEventLoop::runUntilQuit([&manager]() { return manager.exec(); }) && manager.isQuitDone();
}
} // namespace

class TestQtAppDelayedShutdownManager : public QObject
{
    Q_OBJECT

private slots:
    void testRequestBeforeLoopQuitsWhenLoopStarts();
    void testEarlierEventsDoNotStartTheLoop_data();
    void testEarlierEventsDoNotStartTheLoop();
    void testPendingObjectFinishes_data();
    void testPendingObjectFinishes();
    void testOnlyFirstRequestCounts();
    void testUnfinishedObjectKeepsLoopRunning();
    void testRequestShutdownIsQueued();
    void testNullAndRepeatedRegistrations();
};

void TestQtAppDelayedShutdownManager::testRequestBeforeLoopQuitsWhenLoopStarts()
{
    QtAppDelayedShutdownManager manager;
    // A request with no loop running is recorded but not carried out. The quit happens once exec
    // starts a loop.
    manager.shutdownApp();
    QVERIFY(manager.isShutdownAsked());
    QVERIFY(!manager.isQuitDone());
    QVERIFY(loopQuits(manager));
}

void TestQtAppDelayedShutdownManager::testEarlierEventsDoNotStartTheLoop_data()
{
    QTest::addColumn<bool>("nestedLoop");

    QTest::addRow("events processed, then the request") << false;
    QTest::addRow("request inside a message box's loop") << true;
}

// Events processed, or a nested loop run, before exec must not use up the quit. It has to end the
// manager's own loop.
void TestQtAppDelayedShutdownManager::testEarlierEventsDoNotStartTheLoop()
{
    QFETCH(bool, nestedLoop);

    QtAppDelayedShutdownManager manager;
    if (nestedLoop) {
        // A box shown during the start: the request comes while its own loop runs, then it closes.
        QEventLoop box;
        // Queued on the nested loop, so the request arrives while that loop runs and before it
        // closes.
        QTimer::singleShot(0, &box, [&manager, &box]() {
            manager.shutdownApp();
            box.quit();
        });
        box.exec();
    } else {
        // As a wait for idle workers during the start does.
        QCoreApplication::processEvents();
        manager.shutdownApp();
    }
    QVERIFY(manager.isShutdownAsked());
    QVERIFY(!manager.isQuitDone());
    QVERIFY(loopQuits(manager));
}

void TestQtAppDelayedShutdownManager::testPendingObjectFinishes_data()
{
    QTest::addColumn<QString>("how");

    QTest::addRow("done while the request is announced") << "during";
    QTest::addRow("done later in the loop") << "later";
    QTest::addRow("destroyed before done") << "destroyed";
    QTest::addRow("done before the request") << "before";
}

void TestQtAppDelayedShutdownManager::testPendingObjectFinishes()
{
    QFETCH(QString, how);

    QtAppDelayedShutdownManager manager;
    // Made on the heap so the destroyed row can use deleteLater.
    auto* object = new QObject;
    manager.setPending(object, true);
    if (how == QLatin1String("during")) {
        // Finishes as the request is announced, so the loop may quit right away.
        connect(&manager, &QtAppDelayedShutdownManager::shutdownRequested, object,
            [&manager, object]() { manager.setPending(object, false); });
    } else if (how == QLatin1String("later")) {
        // Finishes 10 ms into the loop, so the quit has to wait for it.
        QTimer::singleShot(10, object, [&manager, object]() { manager.setPending(object, false); });
    } else if (how == QLatin1String("destroyed")) {
        // Destroyed by the loop while still pending, which must also release the shutdown.
        object->deleteLater();
        object = nullptr;
    } else {
        manager.setPending(object, false);
    }
    manager.shutdownApp();
    QVERIFY(loopQuits(manager));
    // Deletes the object in the other rows. In the destroyed row the pointer is null and this does
    // nothing.
    delete object;
}

void TestQtAppDelayedShutdownManager::testOnlyFirstRequestCounts()
{
    QtAppDelayedShutdownManager manager;
    QSignalSpy requested(&manager, &QtAppDelayedShutdownManager::shutdownRequested);
    manager.shutdownApp();
    manager.shutdownApp();
    QVERIFY(loopQuits(manager));
    manager.shutdownApp();
    // Two requests before the loop and one after the quit give a single shutdownRequested.
    QCOMPARE(requested.count(), 1);
}

void TestQtAppDelayedShutdownManager::testUnfinishedObjectKeepsLoopRunning()
{
    QtAppDelayedShutdownManager manager;
    QObject object;
    manager.setPending(&object, true);
    manager.shutdownApp();
    // Let the loop start and settle; the object never finishes, so only our own exit ends it.
    QTimer::singleShot(50, []() { QCoreApplication::exit(7); });
    QCOMPARE(manager.exec(), 7);
    QVERIFY(!manager.isQuitDone());
    // Clearing the last pending object marks the quit as done at once, with no loop running.
    manager.setPending(&object, false);
    QVERIFY(manager.isQuitDone());
}

void TestQtAppDelayedShutdownManager::testRequestShutdownIsQueued()
{
    auto manager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    // requestShutdown only queues the request. It is not asked until the loop runs.
    requestShutdown(manager);
    QVERIFY(!manager->isShutdownAsked());
    QVERIFY(loopQuits(*manager));
    QVERIFY(manager->isShutdownAsked());
}

void TestQtAppDelayedShutdownManager::testNullAndRepeatedRegistrations()
{
    QtAppDelayedShutdownManager manager;
    // A null object is ignored.
    manager.setPending(nullptr, true);
    QObject object;
    // Registering the same object twice and removing it once leaves nothing pending, since the
    // loop still quits.
    manager.setPending(&object, true);
    manager.setPending(&object, true);
    manager.setPending(&object, false);
    // Removing an object twice or one never added changes nothing.
    manager.setPending(&object, false);
    QObject stranger;
    manager.setPending(&stranger, false);
    manager.shutdownApp();
    QVERIFY(loopQuits(manager));
}

QTEST_GUILESS_MAIN(TestQtAppDelayedShutdownManager)
#include "TestQtAppDelayedShutdownManager.moc"
