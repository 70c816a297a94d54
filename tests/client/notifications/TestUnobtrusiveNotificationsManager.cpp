// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/notifications/UnobtrusiveNotificationsManager.h"
#include "support/TestClock.h"

namespace
{
// Well past the quiet period after the start, so that only a row's own steps decide.
constexpr qint64 kLongAfterStart = 1000;
} // namespace

class TestUnobtrusiveNotificationsManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testNeverReadyDuringTheFirstQuietPeriod();
    void testDecision_data();
    void testDecision();
    void testUserWhoStopsActingIsNoLongerReadyAtNextRefresh();
    void testTwoBlockersMustBothEndAndThenWaitTheQuietPeriod();
    void testShowingNotificationEndsReadiness();
    void testActiveMainWindowDoesNotDecide();
    void testPeriodicRefreshIsRunning();

private:
    void refresh();
    void apply(const QString& step);

    // The manager reads time from this shared clock, so tests move time by advancing it. Steps are
    // counted in the same units the rows call seconds.
    std::shared_ptr<TestClock> m_clock;
    std::unique_ptr<UnobtrusiveNotificationsManager> m_manager;
};

void TestUnobtrusiveNotificationsManager::init()
{
    m_clock = std::make_shared<TestClock>();
    m_manager = std::make_unique<UnobtrusiveNotificationsManager>(m_clock);
}

void TestUnobtrusiveNotificationsManager::cleanup()
{
    m_manager.reset();
    m_clock.reset();
}

void TestUnobtrusiveNotificationsManager::refresh()
{
    // refresh is invoked by name through the meta-object system, so it must stay invokable. If the
    // lookup fails, the test fails.
    QVERIFY(QMetaObject::invokeMethod(m_manager.get(), "refresh"));
}

// Each step is "name:value". A step without a value, such as "notification", gets 0, because toInt
// on an empty section returns 0.
void TestUnobtrusiveNotificationsManager::apply(const QString& step)
{
    const QString name = step.section(QLatin1Char(':'), 0, 0);
    const int value = step.section(QLatin1Char(':'), 1, 1).toInt();
    if (name == QLatin1String("advance")) {
        m_clock->advance(value);
    } else if (name == QLatin1String("fullScreen")) {
        m_manager->onFullScreenModeChanged(value != 0);
    } else if (name == QLatin1String("away")) {
        m_manager->onUserAwayChanged(value != 0);
    } else if (name == QLatin1String("awaken")) {
        m_manager->onOsJustAwaken(value != 0);
    } else if (name == QLatin1String("notification")) {
        m_manager->onNotificationShown();
    } else {
        // QFAIL returns only from apply, but it marks the current test as failed.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

void TestUnobtrusiveNotificationsManager::testNeverReadyDuringTheFirstQuietPeriod()
{
    QSignalSpy changes(m_manager.get(), &UnobtrusiveNotificationsManager::unobtrusiveChanged);
    // Six rounds at clock 0, 100, up to 500: acting and refreshing during the first 600 units
    // never makes the manager ready. The loop ends with the clock at 600.
    for (int second = 0; second < 600; second += 100) {
        m_manager->onUserPerformingActions();
        refresh();
        m_clock->advance(100);
    }
    QVERIFY(changes.isEmpty());

    // The first action once the period is over makes it ready at once, without waiting for a refresh.
    m_manager->onUserPerformingActions();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QVERIFY(m_manager->isUnobtrusive());
}

void TestUnobtrusiveNotificationsManager::testDecision_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unobtrusive");
    // Every row runs after kLongAfterStart. Each blocker (full screen, away, a resume, a shown
    // notification) must have ended at least 600 units earlier, as the 599/600 pairs show.
    QTest::addRow("user present, all quiet") << QStringList() << true;
    QTest::addRow("full-screen window in front") << QStringList({"fullScreen:1"}) << false;
    QTest::addRow("user away") << QStringList({"away:1"}) << false;
    QTest::addRow("resumed 599 seconds ago") << QStringList({"awaken:1", "advance:599"}) << false;
    QTest::addRow("resumed 600 seconds ago") << QStringList({"awaken:1", "advance:600"}) << true;
    // awaken:0 with no earlier awaken:1 is not treated as a resume, so no quiet period starts.
    QTest::addRow("end of an awake period is no resume") << QStringList({"awaken:0"}) << true;
    QTest::addRow("full screen ended 599 seconds ago")
        << QStringList({"fullScreen:1", "fullScreen:0", "advance:599"}) << false;
    QTest::addRow("user back for 600 seconds") << QStringList({"away:1", "away:0", "advance:600"}) << true;
    // Two starts followed by one end leave nothing blocking; reports set a state rather than being
    // counted.
    QTest::addRow("a repeated report counts once")
        << QStringList({"fullScreen:1", "fullScreen:1", "fullScreen:0", "advance:600"}) << true;
    QTest::addRow("an end without a start changes nothing") << QStringList({"away:0"}) << true;
    QTest::addRow("notification 599 seconds ago") << QStringList({"notification", "advance:599"}) << false;
    QTest::addRow("notification 600 seconds ago") << QStringList({"notification", "advance:600"}) << true;
}

void TestUnobtrusiveNotificationsManager::testDecision()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unobtrusive);
    m_clock->advance(kLongAfterStart);
    for (const QString& step : qAsConst(steps)) {
        apply(step);
    }

    // Every row ends with an action and a refresh, so the decision is read only after both.
    m_manager->onUserPerformingActions();
    refresh();

    QCOMPARE(m_manager->isUnobtrusive(), unobtrusive);
}

void TestUnobtrusiveNotificationsManager::testUserWhoStopsActingIsNoLongerReadyAtNextRefresh()
{
    m_clock->advance(kLongAfterStart);
    m_manager->onUserPerformingActions();
    QVERIFY(m_manager->isUnobtrusive());
    QSignalSpy changes(m_manager.get(), &UnobtrusiveNotificationsManager::unobtrusiveChanged);

    // 3 units after the last action the user still counts as acting; at 4 units the refresh drops
    // readiness and emits false once.
    m_clock->advance(3);
    refresh();
    QVERIFY(m_manager->isUnobtrusive());

    m_clock->advance(1);
    refresh();
    QVERIFY(!m_manager->isUnobtrusive());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);
}

void TestUnobtrusiveNotificationsManager::testTwoBlockersMustBothEndAndThenWaitTheQuietPeriod()
{
    m_clock->advance(kLongAfterStart);
    m_manager->onFullScreenModeChanged(true);
    m_manager->onUserAwayChanged(true);
    m_manager->onFullScreenModeChanged(false);
    // Full screen ended 600 units ago, but the user is still away, so one remaining blocker is
    // enough to stay not ready.
    m_clock->advance(600);
    m_manager->onUserPerformingActions();
    QVERIFY(!m_manager->isUnobtrusive());

    m_manager->onUserAwayChanged(false);
    // The quiet period counts from the end of the last blocker: 599 units after away ends is not
    // enough, 600 is.
    m_clock->advance(599);
    m_manager->onUserPerformingActions();
    QVERIFY(!m_manager->isUnobtrusive());

    m_clock->advance(1);
    m_manager->onUserPerformingActions();
    QVERIFY(m_manager->isUnobtrusive());
}

void TestUnobtrusiveNotificationsManager::testShowingNotificationEndsReadiness()
{
    m_clock->advance(kLongAfterStart);
    m_manager->onUserPerformingActions();
    QVERIFY(m_manager->isUnobtrusive());
    QSignalSpy changes(m_manager.get(), &UnobtrusiveNotificationsManager::unobtrusiveChanged);

    // Showing a notification emits false at once, without waiting for a refresh.
    m_manager->onNotificationShown();

    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);
}

void TestUnobtrusiveNotificationsManager::testActiveMainWindowDoesNotDecide()
{
    m_clock->advance(kLongAfterStart);
    m_manager->onUserPerformingActions();
    QSignalSpy changes(m_manager.get(), &UnobtrusiveNotificationsManager::unobtrusiveChanged);

    // Activating and deactivating the main window must not change readiness or emit anything.
    m_manager->onAppActiveStateChanged(true);
    m_manager->onAppActiveStateChanged(false);

    QVERIFY(changes.isEmpty());
    QVERIFY(m_manager->isUnobtrusive());
}

void TestUnobtrusiveNotificationsManager::testPeriodicRefreshIsRunning()
{
    // Exactly one QTimer child, repeating every 10000 ms, drives the periodic refresh.
    const QList<QTimer*> timers = m_manager->findChildren<QTimer*>();
    QCOMPARE(timers.size(), 1);
    QVERIFY(timers.at(0)->isActive());
    QVERIFY(!timers.at(0)->isSingleShot());
    QCOMPARE(timers.at(0)->interval(), 10000);
}

QTEST_GUILESS_MAIN(TestUnobtrusiveNotificationsManager)
#include "TestUnobtrusiveNotificationsManager.moc"
