// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/notifications/UserAwayStateTracker.h"
#include "support/FakeUserIdleTime.h"

// Registers the optional so a data column can hold an unreadable idle time as an empty value.
Q_DECLARE_METATYPE(std::optional<quint32>)

class TestUserAwayStateTracker : public QObject
{
    Q_OBJECT

private slots:
    void testDecision_data();
    void testDecision();
    void testPollingFollowsTheUser();
};

// Away needs more than 300 whole seconds of idle time. 300999 ms truncates to 300 s, which is not
// away; 301000 ms is 301 s, which is away. Idle time under 1500 ms counts as performing actions.
void TestUserAwayStateTracker::testDecision_data()
{
    QTest::addColumn<std::optional<quint32>>("idleMs");
    QTest::addColumn<bool>("away");
    QTest::addColumn<bool>("performingActions");
    QTest::addRow("typing right now") << std::optional<quint32>(0) << false << true;
    QTest::addRow("last input 1499 ms ago") << std::optional<quint32>(1499) << false << true;
    QTest::addRow("last input 1500 ms ago") << std::optional<quint32>(1500) << false << false;
    QTest::addRow("exactly the threshold") << std::optional<quint32>(300000) << false << false;
    QTest::addRow("just under 301 whole seconds") << std::optional<quint32>(300999) << false << false;
    QTest::addRow("301 whole seconds") << std::optional<quint32>(301000) << true << false;
    // An unreadable idle time makes the user count as present and acting.
    QTest::addRow("idle time unreadable counts as present") << std::optional<quint32>() << false << true;
}

void TestUserAwayStateTracker::testDecision()
{
    QFETCH(std::optional<quint32>, idleMs);
    QFETCH(bool, away);
    QFETCH(bool, performingActions);
    auto probe = std::make_unique<FakeUserIdleTime>();
    probe->idle = idleMs;
    // The threshold is 300 seconds. The spy connects after construction, yet isActive(true) must
    // emit userPerformingActions during that call.
    UserAwayStateTracker tracker(300, std::move(probe), nullptr);
    QSignalSpy actions(&tracker, &UserAwayStateTracker::userPerformingActions);

    QCOMPARE(tracker.isActive(true), away);
    QCOMPARE(actions.size(), performingActions ? 1 : 0);
}

void TestUserAwayStateTracker::testPollingFollowsTheUser()
{
    auto probe = std::make_unique<FakeUserIdleTime>();
    FakeUserIdleTime* idle = probe.get();
    // 400000 ms is 400 s, past the threshold, so the first poll must report away.
    idle->idle = 400000;
    UserAwayStateTracker tracker(300, std::move(probe), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    QSignalSpy actions(&tracker, &UserAwayStateTracker::userPerformingActions);

    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 10000);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QVERIFY(actions.isEmpty());

    // 10 ms idle means the user is back and acting; the next poll must switch away to false.
    idle->idle = 10;
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 10000);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    // Said at every poll while the user is busy.
    QTRY_VERIFY_WITH_TIMEOUT(actions.size() >= 2, 10000);
}

QTEST_GUILESS_MAIN(TestUserAwayStateTracker)
#include "TestUserAwayStateTracker.moc"
