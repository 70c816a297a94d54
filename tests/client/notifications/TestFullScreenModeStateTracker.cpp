// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QtTest>

#include "client/notifications/FullScreenModeStateTracker.h"
#include "support/FakeForegroundWindow.h"

Q_DECLARE_METATYPE(std::optional<AbstractForegroundWindow::Info>)

namespace
{
const QSize kScreen(1920, 1080);

std::optional<AbstractForegroundWindow::Info> window(
    const QSize& size, const QString& className, bool isDesktop = false)
{
    AbstractForegroundWindow::Info info;
    info.size = size;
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

void TestFullScreenModeStateTracker::testDecision_data()
{
    QTest::addColumn<std::optional<AbstractForegroundWindow::Info>>("foreground");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("fullScreen");
    QTest::addRow("video exactly the size of the screen") << window(kScreen, "mpv") << kScreen << true;
    QTest::addRow("no window in front") << std::optional<AbstractForegroundWindow::Info>() << kScreen << false;
    QTest::addRow("ordinary window") << window(QSize(1280, 720), "firefox") << kScreen << false;
    QTest::addRow("as wide but not as high") << window(QSize(1920, 1050), "firefox") << kScreen << false;
    QTest::addRow("larger than the screen") << window(QSize(2560, 1440), "game") << kScreen << false;
    QTest::addRow("the desktop window") << window(kScreen, "desktop_window", true) << kScreen << false;
    QTest::addRow("the desktop by its class") << window(kScreen, "Progman") << kScreen << false;
    QTest::addRow("screen size unknown") << window(QSize(), "mpv") << QSize() << false;
}

void TestFullScreenModeStateTracker::testDecision()
{
    QFETCH(std::optional<AbstractForegroundWindow::Info>, foreground);
    QFETCH(QSize, screen);
    QFETCH(bool, fullScreen);
    auto probe = std::make_unique<FakeForegroundWindow>();
    probe->window = foreground;
    probe->screen = screen;
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);

    QCOMPARE(tracker.isActive(true), fullScreen);
}

void TestFullScreenModeStateTracker::testWithoutDesktopNothingIsFullScreen()
{
    FullScreenModeStateTracker tracker(nullptr, nullptr);

    QCOMPARE(tracker.isActive(true), false);
}

void TestFullScreenModeStateTracker::testFirstStateComesOnceTheEventLoopRuns()
{
    auto probe = std::make_unique<FakeForegroundWindow>();
    probe->window = window(kScreen, "mpv");
    probe->screen = kScreen;
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);
    QCOMPARE(tracker.isActive(false), false);

    QVERIFY(changes.wait());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
}

void TestFullScreenModeStateTracker::testPollingNoticesChanges()
{
    auto probe = std::make_unique<FakeForegroundWindow>();
    FakeForegroundWindow* desktop = probe.get();
    desktop->screen = kScreen;
    FullScreenModeStateTracker tracker(std::move(probe), nullptr);
    QSignalSpy changes(&tracker, &AbstractStateTracker::stateChanged);

    desktop->window = window(kScreen, "mpv");
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 10000);
    desktop->window.reset();
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 10000);

    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
}

QTEST_GUILESS_MAIN(TestFullScreenModeStateTracker)
#include "TestFullScreenModeStateTracker.moc"
