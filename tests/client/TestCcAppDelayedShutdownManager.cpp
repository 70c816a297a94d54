// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "client/CcAppDelayedShutdownManager.h"
#include "client/FakeCcAppServices.h"
#include "client/QtAppDelayedShutdownManager.h"
#include "support/TestEventLoop.h"

namespace
{
// Checks that QtAppDelayedShutdownManager, wrapped by CcAppDelayedShutdownManager, holds back
// quitting until every registered main window and run-stats source is done. Each test builds a
// manager and holder, registers fakes, calls shutdownApp, and then runs the manager's exec loop
// through loopQuits. loopQuits passes only if the loop quits and the manager reports its quit as
// done. Fakes signal their readiness either at once or from timers that fire inside that running
// loop.
bool loopQuits(QtAppDelayedShutdownManager& manager)
{
    return TestEventLoop::runUntilQuit([&manager]() { return manager.exec(); }) && manager.isQuitDone();
}
} // namespace

class TestCcAppDelayedShutdownManager : public QObject
{
    Q_OBJECT

private slots:
    void testMainWindowClosesBeforeQuit_data();
    void testMainWindowClosesBeforeQuit();
    void testWindowRegisteredAfterRequestIsAskedToClose();
    void testRunStatsPendingWhileReporting();
    void testDestroyedWindowNeverBlocksQuit();
};

void TestCcAppDelayedShutdownManager::testMainWindowClosesBeforeQuit_data()
{
    QTest::addColumn<bool>("closesAtOnce");

    QTest::addRow("browsers close at once") << true;
    QTest::addRow("browsers close later") << false;
}

void TestCcAppDelayedShutdownManager::testMainWindowClosesBeforeQuit()
{
    QFETCH(bool, closesAtOnce);

    FakeLog log;
    auto manager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    CcAppDelayedShutdownManager holder(manager);
    FakeMainWindow window(log);
    window.closesAtOnce = closesAtOnce;
    holder.registerMainWindow(&window);
    // Registering alone does not ask the window to close; only shutdownApp does.
    QCOMPARE(window.prepareToCloseCalls, 0);

    manager->shutdownApp();
    QCOMPARE(window.prepareToCloseCalls, 1);
    if (!closesAtOnce) {
        // With closesAtOnce false the window stays open until this timer emits readyToClose 10 ms
        // into the loop.
        QTimer::singleShot(10, &window, &AbstractCcAppMainWindow::readyToClose);
    }
    QVERIFY(loopQuits(*manager));
}

void TestCcAppDelayedShutdownManager::testWindowRegisteredAfterRequestIsAskedToClose()
{
    // Exit was chosen while the engine was still being installed: the window comes later.
    FakeLog log;
    auto manager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    CcAppDelayedShutdownManager holder(manager);
    manager->shutdownApp();

    FakeMainWindow window(log);
    window.closesAtOnce = false;
    holder.registerMainWindow(&window);
    // A window registered after shutdownApp is asked to close at once, during registration.
    QCOMPARE(window.prepareToCloseCalls, 1);
    QTimer::singleShot(10, &window, &AbstractCcAppMainWindow::readyToClose);
    QVERIFY(loopQuits(*manager));
}

void TestCcAppDelayedShutdownManager::testRunStatsPendingWhileReporting()
{
    FakeLog log;
    auto manager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    CcAppDelayedShutdownManager holder(manager);
    FakeRunStats stats(log);
    holder.registerRunStats(&stats);

    // A first report comes and goes; the registration must outlive it.
    emit stats.running(true);
    emit stats.running(false);
    // Running again after the first false means the registration must still be live, or the
    // shutdown below would not wait for it.
    emit stats.running(true);
    manager->shutdownApp();
    QTimer::singleShot(0, []() { QCoreApplication::processEvents(); });
    // Stats stop running only 20 ms into the loop, and the quit must follow that.
    QTimer::singleShot(20, &stats, [&stats]() { emit stats.running(false); });
    QVERIFY(loopQuits(*manager));
}

void TestCcAppDelayedShutdownManager::testDestroyedWindowNeverBlocksQuit()
{
    FakeLog log;
    auto manager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    CcAppDelayedShutdownManager holder(manager);
    auto* window = new FakeMainWindow(log);
    window->closesAtOnce = false;
    holder.registerMainWindow(window);
    manager->shutdownApp();
    // The window is deleted once the loop runs, without ever sending readyToClose, and the quit
    // must still complete.
    window->deleteLater();
    QVERIFY(loopQuits(*manager));
}

QTEST_MAIN(TestCcAppDelayedShutdownManager)
#include "TestCcAppDelayedShutdownManager.moc"
