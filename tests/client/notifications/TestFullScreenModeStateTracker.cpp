// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/notifications/FullScreenModeStateTracker.h"
#include "support/FakeForegroundWindow.h"

Q_DECLARE_METATYPE(std::optional<AbstractForegroundWindow::Info>)

namespace
{
// A single full-HD monitor at the origin, so a window matches it only with geometry
// (0,0,1920,1080).
const QSize kScreen(1920, 1080);
const QList<QRect> kOneMonitor {QRect(QPoint(0, 0), kScreen)};
// A laptop's panel on the left, a larger monitor on its right.
const QRect kPanel(0, 0, 1366, 768);
// kMonitor starts at x=1366, exactly where kPanel ends, so the two touch without overlapping;
// their union is 3926x1440, which matches neither monitor.
const QRect kMonitor(1366, 0, 2560, 1440);
const QList<QRect> kTwoMonitors {kPanel, kMonitor};

// Builds what the fake probe reports as the foreground window; isDesktop defaults to false, so
// only the desktop row sets it.
std::optional<AbstractForegroundWindow::Info> window(
    const QRect& geometry, const QString& className, bool isDesktop = false)
{
    AbstractForegroundWindow::Info info;
    info.geometry = geometry;
    info.className = className;
    info.isDesktop = isDesktop;
    return info;
}
} // namespace

class TestFullScreenModeStateTracker : public QObject
{
    Q_OBJECT

private slots:
    void testDecision_data();
    void testDecision();
    void testWithoutDesktopNothingIsFullScreen();
    void testFirstStateComesOnceTheEventLoopRuns();
    void testPollingNoticesChanges();
};

// Each row pairs what the probe reports with the expected decision. A window counts as full screen
// only when its rectangle equals one monitor's rectangle, in both position and size. So windows
// that are smaller, shorter, larger, moved or spanning both monitors don't count. The desktop
// doesn't count either, whether it is flagged by isDesktop or only carries the class "Progman".
void TestFullScreenModeStateTracker::testDecision_data()
{
    QTest::addColumn<std::optional<AbstractForegroundWindow::Info>>("foreground");
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<bool>("fullScreen");
    const QRect screen(QPoint(0, 0), kScreen);
    QTest::addRow("video exactly the size of the screen") << window(screen, "mpv") << kOneMonitor << true;
    QTest::addRow("no window in front") << std::optional<AbstractForegroundWindow::Info>() << kOneMonitor << false;
    QTest::addRow("ordinary window") << window(QRect(0, 0, 1280, 720), "firefox") << kOneMonitor << false;
    QTest::addRow("as wide but not as high") << window(QRect(0, 0, 1920, 1050), "firefox") << kOneMonitor << false;
    QTest::addRow("larger than the screen") << window(QRect(0, 0, 2560, 1440), "game") << kOneMonitor << false;
    QTest::addRow("the desktop window") << window(screen, "desktop_window", true) << kOneMonitor << false;
    QTest::addRow("the desktop by its class") << window(screen, "Progman") << kOneMonitor << false;
    // With an empty monitor list there is nothing to match, so even an empty geometry is not full
    // screen.
    QTest::addRow("screen size unknown") << window(QRect(), "mpv") << QList<QRect>() << false;
    QTest::addRow("video filling the second monitor") << window(kMonitor, "mpv") << kTwoMonitors << true;
    QTest::addRow("video filling the first monitor") << window(kPanel, "mpv") << kTwoMonitors << true;
    // Same size as kPanel but placed at kMonitor's origin; a matching size alone is not enough.
    QTest::addRow("first monitor's size on the second")
        << window(QRect(kMonitor.topLeft(), kPanel.size()), "mpv") << kTwoMonitors << false;
    QTest::addRow("spanning both monitors") << window(kPanel.united(kMonitor), "mpv") << kTwoMonitors << false;
}

void TestFullScreenModeStateTracker::testDecision()
{
    QFETCH(std::optional<AbstractForegroundWindow::Info>, foreground);
    QFETCH(QList<QRect>, monitors);
    QFETCH(bool, fullScreen);
    auto probe = std::make_unique<FakeForegroundWindow>();
    probe->window = foreground;
    probe->monitorList = monitors;
    // isActive(true) must give the decision straight away. testFirstStateComesOnceTheEventLoopRuns
    // shows that isActive(false) does not.
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);

    QCOMPARE(tracker.isActive(true), fullScreen);
}

void TestFullScreenModeStateTracker::testWithoutDesktopNothingIsFullScreen()
{
    // With a null probe the tracker must still construct and report not full screen.
    FullScreenModeStateTracker tracker(nullptr, nullptr);

    QCOMPARE(tracker.isActive(true), false);
}

void TestFullScreenModeStateTracker::testFirstStateComesOnceTheEventLoopRuns()
{
    auto probe = std::make_unique<FakeForegroundWindow>();
    probe->window = window(kOneMonitor.first(), "mpv");
    probe->monitorList = kOneMonitor;
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    // A full-screen window is already in front, yet isActive(false) stays false until the event
    // loop has run.
    QCOMPARE(tracker.isActive(false), false);

    // QSignalSpy::wait runs the event loop until the first stateChanged arrives, and that signal
    // must carry true.
    QVERIFY(changes.wait());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
}

void TestFullScreenModeStateTracker::testPollingNoticesChanges()
{
    auto probe = std::make_unique<FakeForegroundWindow>();
    // A raw pointer is kept so the test can change what the fake reports after the tracker has
    // taken ownership of it.
    FakeForegroundWindow* desktop = probe.get();
    desktop->monitorList = kOneMonitor;
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);

    desktop->window = window(kOneMonitor.first(), "mpv");
    // Polling must notice the change within 10 seconds, so the poll interval has to stay below
    // that.
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 10000);
    // Resetting the optional means no window is in front, which must bring the state back to
    // false.
    desktop->window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 10000);

    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
}

QTEST_GUILESS_MAIN(TestFullScreenModeStateTracker)
#include "TestFullScreenModeStateTracker.moc"
