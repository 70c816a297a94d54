// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <xcb/xcb.h>

#include <QtTest>

#include "client/notifications/FullScreenModeStateTracker.h"
#include "platform/linux/ForegroundWindowXcb.h"
#include "platform/linux/XcbConnection.h"
#include "support/TestChildProcess.h"
#include "support/TestXServer.h"

namespace
{
// The screen of TestXServer.
const QSize kScreen(1024, 768);
// The most monitors a test makes.
constexpr int kTestMonitors = 2;
} // namespace

/**
 * The active window is state of the whole X server: the test has a server of its own, on which it
 * plays the window manager that keeps _NET_ACTIVE_WINDOW.
 */
class TestForegroundWindowXcb : public QObject
{
    Q_OBJECT

private slots:
    // One private X server serves all slots; the window-manager connection opened here is the one
    // that sets and clears the server-wide properties.
    void initTestCase();
    // Runs after each slot: it stops the child window, removes the test monitors and deletes
    // _NET_ACTIVE_WINDOW, so the next slot starts with no active window. The flush makes sure the
    // deletion reaches the server.
    void cleanup();
    void testNoActiveWindow();
    void testRootWindowIsNoForegroundWindow();
    void testWindowOfAnotherProcess_data();
    void testWindowOfAnotherProcess();
    void testFullScreenWindowOfAnotherProcessBlocks();
    void testFullScreenOnOneOfTwoMonitors_data();
    void testFullScreenOnOneOfTwoMonitors();
    void testActiveWindowThatIsGone();
    void testNoDisplayGivesNoLayer();

private:
    // Starts the helper window on the test server and waits for its "window <id>" line. mid(7)
    // skips "window ", and text that is not a number becomes 0, XCB_WINDOW_NONE, which callers
    // check for.
    xcb_window_t startWindow(const QStringList& arguments);
    void setActiveWindow(xcb_window_t window);
    /** Splits the screen into monitors as a desktop's display settings do; none: back to one. */
    bool setMonitors(const QList<QRect>& monitors);
    // Opens a fresh connection on each call, so it reads the server's state as it is now.
    std::unique_ptr<ForegroundWindowXcb> openForeground();

    TestXServer m_server;
    std::unique_ptr<XcbConnection> m_windowManager;
    // Holds the one running helper; starting another one replaces and destroys the previous one.
    std::unique_ptr<TestChildProcess> m_window;
};

void TestForegroundWindowXcb::initTestCase()
{
    QVERIFY(m_server.isValid());
    m_windowManager = XcbConnection::open(m_server.display().toLocal8Bit());
    QVERIFY(m_windowManager);
}

void TestForegroundWindowXcb::cleanup()
{
    m_window.reset();
    setMonitors({});
    xcb_delete_property(m_windowManager->get(), m_windowManager->root(),
        m_windowManager->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW")));
    xcb_flush(m_windowManager->get());
}

xcb_window_t TestForegroundWindowXcb::startWindow(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DISPLAY is set so the helper's window appears on the test server, not on the session's
    // display.
    environment.insert(QStringLiteral("DISPLAY"), m_server.display());
    m_window = std::make_unique<TestChildProcess>(QStringLiteral(TAV_X11_TEST_WINDOW), arguments, environment);
    const QString line = m_window->waitForLine(QStringLiteral("window "));
    return line.mid(7).toUInt();
}

void TestForegroundWindowXcb::setActiveWindow(xcb_window_t window)
{
    // Replaces the root window's property with one 32-bit window id.
    xcb_change_property(m_windowManager->get(), XCB_PROP_MODE_REPLACE, m_windowManager->root(),
        m_windowManager->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW")), XCB_ATOM_WINDOW, 32, 1, &window);
    // A round trip, so every other client sees the property from now on.
    std::free(xcb_get_input_focus_reply(m_windowManager->get(), xcb_get_input_focus(m_windowManager->get()), nullptr));
}

std::unique_ptr<ForegroundWindowXcb> TestForegroundWindowXcb::openForeground()
{
    return ForegroundWindowXcb::open(m_server.display().toLocal8Bit());
}

// With no property set, there is no foreground window, and the monitors fall back to the whole
// 1024x768 screen.
void TestForegroundWindowXcb::testNoActiveWindow()
{
    const std::unique_ptr<ForegroundWindowXcb> foreground = openForeground();
    QVERIFY(foreground);

    QVERIFY(!foreground->foregroundWindow());
    QCOMPARE(foreground->monitors(), QList<QRect> {QRect(QPoint(0, 0), kScreen)});
}

void TestForegroundWindowXcb::testRootWindowIsNoForegroundWindow()
{
    // Naming the root window as active must not count as a foreground window.
    setActiveWindow(m_windowManager->root());

    QVERIFY(!openForeground()->foregroundWindow());
}

void TestForegroundWindowXcb::testWindowOfAnotherProcess_data()
{
    // Without --size the helper fills the screen; --desktop must be reported through isDesktop.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("isDesktop");
    QTest::addRow("full-screen video") << QStringList({"--class", "VideoPlayer"}) << kScreen << "VideoPlayer" << false;
    QTest::addRow("ordinary window") << QStringList({"--size", "640x480", "--class", "Editor"}) << QSize(640, 480)
                                     << "Editor" << false;
    QTest::addRow("the desktop") << QStringList({"--desktop", "--class", "Desktop"}) << kScreen << "Desktop" << true;
}

void TestForegroundWindowXcb::testWindowOfAnotherProcess()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(QString, className);
    QFETCH(bool, isDesktop);
    const xcb_window_t window = startWindow(arguments);
    QVERIFY(window != XCB_WINDOW_NONE);
    setActiveWindow(window);

    const std::optional<AbstractForegroundWindow::Info> foreground = openForeground()->foregroundWindow();

    QVERIFY(foreground);
    QCOMPARE(foreground->geometry, QRect(QPoint(0, 0), size));
    QCOMPARE(foreground->className, className);
    QCOMPARE(foreground->isDesktop, isDesktop);
}

void TestForegroundWindowXcb::testFullScreenWindowOfAnotherProcessBlocks()
{
    // The tracker is built before any window exists and is not rebuilt, so the change after the
    // window is made active must show up on a later call.
    FullScreenModeStateTracker tracker(openForeground(), nullptr);
    QVERIFY(!tracker.isActive(true));

    const xcb_window_t window = startWindow({QStringLiteral("--class"), QStringLiteral("VideoPlayer")});
    QVERIFY(window != XCB_WINDOW_NONE);
    setActiveWindow(window);

    QVERIFY(tracker.isActive(true));
}

bool TestForegroundWindowXcb::setMonitors(const QList<QRect>& monitors)
{
    // RandR's own command line, as display settings do it (libxcb-randr's set-monitor request
    // sends an unset padding length).
    const auto xrandr = [this](const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_server.display());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("xrandr"), arguments);
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    // set stays true only if every --setmonitor call succeeded. The call comes before "&& set", so
    // later monitors are still set after one fails.
    bool set = true;
    // Every test monitor name is visited, so ones left by an earlier test beyond the requested
    // count are deleted; an empty list removes them all.
    for (int i = 0; i < kTestMonitors; ++i) {
        const QString name = QStringLiteral("tav-test-%1").arg(i);
        // Gone already, or never made: either way it is not there now.
        xrandr({QStringLiteral("--delmonitor"), name});
        if (i < monitors.size()) {
            const QRect& rect = monitors.at(i);
            // The geometry reads width/physical-width x height/physical-height + x + y, with a
            // physical size of a quarter of the pixels. For example, 512x768 at 512,0 becomes
            // "512/128x768/192+512+0", tied to no output.
            set = xrandr({QStringLiteral("--setmonitor"), name,
                      QStringLiteral("%1/%2x%3/%4+%5+%6")
                          .arg(rect.width())
                          .arg(rect.width() / 4)
                          .arg(rect.height())
                          .arg(rect.height() / 4)
                          .arg(rect.x())
                          .arg(rect.y()),
                      QStringLiteral("none")})
                && set;
        }
    }
    return set;
}

void TestForegroundWindowXcb::testFullScreenOnOneOfTwoMonitors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullScreen");
    // For 1024x768, half is "512x768" and right is "512,0", the top left corner of the second
    // monitor.
    const QString half = QStringLiteral("%1x%2").arg(kScreen.width() / 2).arg(kScreen.height());
    const QString right = QStringLiteral("%1,0").arg(kScreen.width() / 2);
    QTest::addRow("video filling the right monitor") << QStringList({"--size", half, "--at", right}) << true;
    QTest::addRow("video filling the left monitor") << QStringList({"--size", half, "--at", "0,0"}) << true;
    // A window 256 pixels wide fills only half of the right monitor.
    QTest::addRow("window on half the right monitor") << QStringList(
        {"--size", QStringLiteral("%1x%2").arg(kScreen.width() / 4).arg(kScreen.height()), "--at", right})
                                                      << false;
    // A window 512 wide at x 100 spans 100 to 611 and so crosses the boundary at 512; being a
    // monitor's size is not enough.
    QTest::addRow("monitor's size, straddling both") << QStringList({"--size", half, "--at", "100,0"}) << false;
}

void TestForegroundWindowXcb::testFullScreenOnOneOfTwoMonitors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullScreen);
    const int half = kScreen.width() / 2;
    // The monitors are set before the tracker is made, so it sees the two-monitor layout.
    QVERIFY(setMonitors({QRect(0, 0, half, kScreen.height()), QRect(half, 0, half, kScreen.height())}));
    FullScreenModeStateTracker tracker(openForeground(), nullptr);

    // The row's arguments get the VideoPlayer class added, so only the geometry differs between
    // rows.
    const xcb_window_t window = startWindow(arguments << QStringLiteral("--class") << QStringLiteral("VideoPlayer"));
    QVERIFY(window != XCB_WINDOW_NONE);
    setActiveWindow(window);
    QCOMPARE(tracker.isActive(true), fullScreen);
    // As RandR tells them, and as Qt's screens are made from them.
    QVERIFY(openForeground()->monitors().contains(QRect(half, 0, half, kScreen.height())));
}

void TestForegroundWindowXcb::testActiveWindowThatIsGone()
{
    const xcb_window_t window = startWindow({QStringLiteral("--size"), QStringLiteral("300x200")});
    QVERIFY(window != XCB_WINDOW_NONE);
    setActiveWindow(window);
    // Killing the helper destroys its window while the property still names it.
    m_window->kill();

    // A window manager may leave the property naming a window that has gone.
    QVERIFY(!openForeground()->foregroundWindow());
}

void TestForegroundWindowXcb::testNoDisplayGivesNoLayer()
{
    // A display socket that cannot be reached must give no object at all rather than one that
    // fails later.
    QVERIFY(!ForegroundWindowXcb::open(QByteArrayLiteral("unix:/nonexistent/tavdesk-test-display:0")));
}

QTEST_GUILESS_MAIN(TestForegroundWindowXcb)
#include "TestForegroundWindowXcb.moc"
