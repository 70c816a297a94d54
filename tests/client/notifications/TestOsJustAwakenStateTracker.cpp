// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/notifications/OsJustAwakenStateTracker.h"
#include "support/FakeSystemResumeNotifier.h"

class TestOsJustAwakenStateTracker : public QObject
{
    Q_OBJECT

private slots:
    void testResumeStartsTheAwakePeriod();
    void testAwakePeriodEnds();
    void testSecondResumeRestartsThePeriod();
    void testRefreshLeavesTheStateAlone();

private:
    QTimer* periodTimer(OsJustAwakenStateTracker& tracker);
};

// Finds the period timer as the tracker's QTimer child, so the tracker is expected to have only
// that one.
QTimer* TestOsJustAwakenStateTracker::periodTimer(OsJustAwakenStateTracker& tracker)
{
    return tracker.findChild<QTimer*>();
}

void TestOsJustAwakenStateTracker::testResumeStartsTheAwakePeriod()
{
    auto notifier = std::make_unique<FakeSystemResumeNotifier>();
    FakeSystemResumeNotifier* system = notifier.get();
    // The period is given in seconds: 300 becomes the 300000 ms interval checked below.
    OsJustAwakenStateTracker tracker(300, std::move(notifier), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);

    // The change is counted without running the event loop, so a resume must switch the state
    // synchronously.
    system->resume();

    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QVERIFY(periodTimer(tracker)->isActive());
    QCOMPARE(periodTimer(tracker)->interval(), 300000);
}

void TestOsJustAwakenStateTracker::testAwakePeriodEnds()
{
    // A 1-second period and no notifier; onOsAwaken is called directly instead of a resume.
    OsJustAwakenStateTracker tracker(1, nullptr, nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);

    tracker.onOsAwaken();

    // Two changes are expected: true on awaken, then false when the 1-second timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 10000);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    QVERIFY(!tracker.isActive(false));
}

void TestOsJustAwakenStateTracker::testSecondResumeRestartsThePeriod()
{
    auto notifier = std::make_unique<FakeSystemResumeNotifier>();
    FakeSystemResumeNotifier* system = notifier.get();
    OsJustAwakenStateTracker tracker(300, std::move(notifier), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    system->resume();
    // Lets about 50 ms run off the timer, so a restart shows up as a larger remaining time.
    QTest::qWait(50);
    const int remainingBefore = periodTimer(tracker)->remainingTime();

    system->resume();

    QVERIFY(periodTimer(tracker)->remainingTime() > remainingBefore);
    // The second resume restarts the timer, but the state is already true, so no second change is
    // emitted.
    QCOMPARE(changes.size(), 1);
    QVERIFY(tracker.isActive(false));
}

void TestOsJustAwakenStateTracker::testRefreshLeavesTheStateAlone()
{
    OsJustAwakenStateTracker tracker(300, nullptr, nullptr);
    tracker.onOsAwaken();

    QVERIFY(tracker.isActive(true));
    // Calling the timeout slot directly ends the period. The following isActive(true) must not
    // turn it back on.
    tracker.onTimerTimeout();
    QVERIFY(!tracker.isActive(true));
}

QTEST_GUILESS_MAIN(TestOsJustAwakenStateTracker)
#include "TestOsJustAwakenStateTracker.moc"
