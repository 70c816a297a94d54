// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <xcb/xcb.h>

#include <QProcess>
#include <QtTest>

#include "client/notifications/FullScreenModeStateTracker.h"
#include "platform/linux/ForegroundWindowXcb.h"
#include "platform/linux/XcbConnection.h"

class TestForegroundWindowXcb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void testNoActiveWindow();
    void testRootWindowIsNoForegroundWindow();
    void testWindowOfAnotherProcess_data();
    void testWindowOfAnotherProcess();
    void testFullScreenWindowOfAnotherProcessBlocks();
    void testActiveWindowThatIsGone();
    void testNoDisplayGivesNoLayer();

private:
    xcb_window_t startWindow(const QStringList& arguments);
    void setActiveWindow(xcb_window_t window);

    std::unique_ptr<XcbConnection> m_windowManager;
    std::unique_ptr<QProcess> m_window;
};

void TestForegroundWindowXcb::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs on a private X server");
    // The test plays the window manager, which keeps _NET_ACTIVE_WINDOW on the root window.
    m_windowManager = XcbConnection::open();
    QVERIFY(m_windowManager);
}

void TestForegroundWindowXcb::cleanup()
{
    if (m_window) {
        m_window->closeWriteChannel();
        QVERIFY(m_window->waitForFinished(10000));
        m_window.reset();
    }
    xcb_delete_property(m_windowManager->get(), m_windowManager->root(),
        m_windowManager->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW")));
    xcb_flush(m_windowManager->get());
}

xcb_window_t TestForegroundWindowXcb::startWindow(const QStringList& arguments)
{
    m_window = std::make_unique<QProcess>();
    m_window->start(QStringLiteral(TAV_X11_TEST_WINDOW), arguments);
    if (!m_window->waitForStarted(10000)) {
        return XCB_WINDOW_NONE;
    }
    while (!m_window->canReadLine() && m_window->waitForReadyRead(10000)) {
    }
    return m_window->readLine().trimmed().toUInt();
}

void TestForegroundWindowXcb::setActiveWindow(xcb_window_t window)
{
    xcb_change_property(m_windowManager->get(), XCB_PROP_MODE_REPLACE, m_windowManager->root(),
        m_windowManager->atom(QByteArrayLiteral("_NET_ACTIVE_WINDOW")), XCB_ATOM_WINDOW, 32, 1, &window);
    // A round trip, so every other client sees the property from now on.
    std::free(xcb_get_input_focus_reply(m_windowManager->get(), xcb_get_input_focus(m_windowManager->get()), nullptr));
}

void TestForegroundWindowXcb::testNoActiveWindow()
{
    const std::unique_ptr<ForegroundWindowXcb> foreground = ForegroundWindowXcb::open();
    QVERIFY(foreground);

    QVERIFY(!foreground->foregroundWindow());
    QCOMPARE(foreground->screenSize(), QSize(1280, 1024));
}

void TestForegroundWindowXcb::testRootWindowIsNoForegroundWindow()
{
    setActiveWindow(m_windowManager->root());

    QVERIFY(!ForegroundWindowXcb::open()->foregroundWindow());
}

void TestForegroundWindowXcb::testWindowOfAnotherProcess_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("isDesktop");
    QTest::addRow("full-screen video") << QStringList({"--class", "VideoPlayer"}) << QSize(1280, 1024) << "VideoPlayer"
                                       << false;
    QTest::addRow("ordinary window") << QStringList({"--size", "640x480", "--class", "Editor"}) << QSize(640, 480)
                                     << "Editor" << false;
    QTest::addRow("the desktop") << QStringList({"--desktop", "--class", "Desktop"}) << QSize(1280, 1024) << "Desktop"
                                 << true;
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

    const std::optional<AbstractForegroundWindow::Info> foreground = ForegroundWindowXcb::open()->foregroundWindow();

    QVERIFY(foreground);
    QCOMPARE(foreground->size, size);
    QCOMPARE(foreground->className, className);
    QCOMPARE(foreground->isDesktop, isDesktop);
}

void TestForegroundWindowXcb::testFullScreenWindowOfAnotherProcessBlocks()
{
    FullScreenModeStateTracker tracker;
    QVERIFY(!tracker.isActive(true));

    setActiveWindow(startWindow({QStringLiteral("--class"), QStringLiteral("VideoPlayer")}));

    QVERIFY(tracker.isActive(true));
}

void TestForegroundWindowXcb::testActiveWindowThatIsGone()
{
    const xcb_window_t window = startWindow({QStringLiteral("--size"), QStringLiteral("300x200")});
    setActiveWindow(window);
    m_window->closeWriteChannel();
    QVERIFY(m_window->waitForFinished(10000));
    m_window.reset();

    // A window manager may leave the property naming a window that has gone.
    QVERIFY(!ForegroundWindowXcb::open()->foregroundWindow());
}

void TestForegroundWindowXcb::testNoDisplayGivesNoLayer()
{
    QVERIFY(!ForegroundWindowXcb::open(QByteArrayLiteral("unix:/nonexistent/tavdesk-test-display:0")));
}

QTEST_GUILESS_MAIN(TestForegroundWindowXcb)
#include "TestForegroundWindowXcb.moc"
