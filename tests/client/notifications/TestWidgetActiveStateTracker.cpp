// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QWidget>
#include <QtTest>

#include "client/notifications/WidgetActiveStateTracker.h"

class TestWidgetActiveStateTracker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testVisibleWindowInBackground_data();
    void testVisibleWindowInBackground();
    void testActiveWindowIsActive();
    void testMinimisedWindowCountsAsActiveWhenVisibleDoes();
    void testHidingMakesInactiveAndIsReported();
    void testGoneWidgetLeavesStateAlone();

private:
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QWidget> m_other;
};

// Two plain top-level widgets; m_other is used to take activation away from m_window.
void TestWidgetActiveStateTracker::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_other = std::make_unique<QWidget>();
    m_other->resize(300, 200);
}

void TestWidgetActiveStateTracker::cleanup()
{
    m_other.reset();
    m_window.reset();
}

void TestWidgetActiveStateTracker::testVisibleWindowInBackground_data()
{
    QTest::addColumn<bool>("treatVisibleAsActive");
    QTest::addRow("visible counts as active") << true;
    QTest::addRow("only the active window counts") << false;
}

// treatVisibleAsActive decides whether a shown window that is in the background still counts as
// active.
void TestWidgetActiveStateTracker::testVisibleWindowInBackground()
{
    QFETCH(bool, treatVisibleAsActive);
    m_window->show();
    m_other->show();
    m_other->activateWindow();
    // qWaitForWindowActive fails on platforms that can't activate windows, which fails the test
    // there.
    QVERIFY(QTest::qWaitForWindowActive(m_other.get()));
    QVERIFY(!m_window->isActiveWindow());
    WidgetActiveStateTracker tracker(m_window.get(), treatVisibleAsActive);

    QCOMPARE(tracker.isActive(true), treatVisibleAsActive);
}

void TestWidgetActiveStateTracker::testActiveWindowIsActive()
{
    // The tracker is built before the window is shown, so the true state has to arrive later as a
    // single stateChanged.
    WidgetActiveStateTracker tracker(m_window.get(), false);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 10000);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
}

void TestWidgetActiveStateTracker::testMinimisedWindowCountsAsActiveWhenVisibleDoes()
{
    // A minimised window still counts as active when visible counts as active.
    m_window->showMinimized();
    WidgetActiveStateTracker tracker(m_window.get(), true);

    QVERIFY(tracker.isActive(true));
}

void TestWidgetActiveStateTracker::testHidingMakesInactiveAndIsReported()
{
    m_window->show();
    WidgetActiveStateTracker tracker(m_window.get(), true);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    // Both spies connect after construction, yet two signals of each kind are expected. So the
    // tracker emits its first state only once events are processed, and the hide emits the second.
    QSignalSpy visibility(&tracker, &WidgetActiveStateTracker::visibilityChanged);
    QVERIFY(tracker.isActive(true));

    m_window->hide();

    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 10000);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    QCOMPARE(visibility.size(), 2);
    QCOMPARE(visibility.at(0).at(0).toBool(), true);
    QCOMPARE(visibility.at(1).at(0).toBool(), false);
}

void TestWidgetActiveStateTracker::testGoneWidgetLeavesStateAlone()
{
    m_window->show();
    WidgetActiveStateTracker tracker(m_window.get(), true);
    QVERIFY(tracker.isActive(true));

    // Destroying the watched widget must leave the last state as it was, even through
    // isActive(true).
    m_window.reset();

    QVERIFY(tracker.isActive(true));
}

QTEST_MAIN(TestWidgetActiveStateTracker)
#include "TestWidgetActiveStateTracker.moc"
