// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMovie>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include "client/CcAppMainWindow.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaWebView.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "platform/AbstractRegisteredWindowMessages.h"
#include "support/RecordingWbaBinding.h"
#include "support/TestClientProfile.h"
#include "support/wba/AbstractWbaPlayer.h"

namespace
{
// Checks CcAppMainWindow against a CcAppWbaCore built on RecordingWbaBinding, whose player records
// every engine call and can simulate a finished page load. init clears QSettings and writes the
// uuid "{a b}" before each test, rebinds the adapter and makes a fresh core; cleanup waits for the
// player to go idle and processes events before releasing the core. The tests cover the default
// frame and minimum size, menus, close and session-end handling, geometry saved under
// MainWindowGeometry, the loading animation giving way to the web view, and registered window
// messages. The two constants are the shutdown and show messages broadcast in testWindowMessages.
const QString kShutdownMessage = QStringLiteral("2AEC75D0-AEBB-4E51-BAC2-9BEA60836B77");
const QString kShowMessage = QStringLiteral("4D3B098D-8C8B-43A0-ADEE-A4128D621956");
} // namespace

/**
 * The main window on the shared X server, with the recording adapter as its engine; the messages
 * of other instances run again on an X server of their own.
 */
class TestCcAppMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testFrame();
    void testSmallScreenLowersMinimumOnce();
    void testMenus();
    void testCloseWithoutTrayMinimises();
    void testSessionEndShutsDownAndLetsWindowClose();
    void testRestoresGeometry();
    void testInvalidGeometryKeepsDefault();
    void testWebViewReplacesLoadingAnimation();
    void testPrepareToCloseWithoutWebView();
    void testWindowMessages_data();
    void testWindowMessages();
    void testNativeMessagesPassTheAdapterFirst();

private:
    std::unique_ptr<TestClientProfile> m_env;
    RecordingWbaBinding m_wba;
    QSharedPointer<CcAppWbaCore> m_core;
};

void TestCcAppMainWindow::initTestCase()
{
    // The profile and the adapter library are set up once for the run; only binding and the core
    // are repeated per test.
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_wba.load());
}

void TestCcAppMainWindow::init()
{
    // Clearing drops geometry saved by testRestoresGeometry so it cannot change later default
    // sizes.
    QSettings().clear();
    // The space and braces make the percent-encoding visible in the start address checked by
    // testWebViewReplacesLoadingAnimation.
    QSettings().setValue(QStringLiteral("uuid"), QStringLiteral("{a b}"));
    QVERIFY(m_wba.bind());
    m_core = QSharedPointer<CcAppWbaCore>::create(nullptr, nullptr, m_wba.holder(), nullptr);
}

void TestCcAppMainWindow::cleanup()
{
    // Lets the player finish calls the test started and queued events run before the core goes
    // away.
    m_wba.player()->waitForIdle();
    QCoreApplication::processEvents();
    m_core.reset();
}

void TestCcAppMainWindow::testFrame()
{
    CcAppMainWindow window(m_core, nullptr);
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavora"));
    // The default is 840x768 with a minimum of 420x768 when the screen is tall enough.
    QCOMPARE(window.minimumSize(), QSize(420, 768));
    QCOMPARE(window.size(), QSize(840, 768));
    QVERIFY(window.testAttribute(Qt::WA_NativeWindow));
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(QImage(QStringLiteral(":/icon.png")).size(), QSize(192, 192));
    QVERIFY(window.hasMouseTracking());
    // Until a web view exists the central widget is a label playing a 100x100 animation.
    auto* loading = qobject_cast<QLabel*>(window.centralWidget());
    QVERIFY(loading);
    QVERIFY(loading->movie());
    QCOMPARE(loading->movie()->frameRect().size(), QSize(100, 100));
}

void TestCcAppMainWindow::testSmallScreenLowersMinimumOnce()
{
    const QSize available = QGuiApplication::primaryScreen()->availableSize();
    // On a screen 600 pixels high, for example, the minimum becomes 420x600.
    if (available.height() >= 768) {
        QSKIP("runs on a screen less than 768 pixels high (test_client_ccappmainwindow_smallscreen)");
    }
    CcAppMainWindow window(m_core, nullptr);
    QCOMPARE(window.minimumSize(), QSize(420, available.height()));
    // A larger primary screen later does not raise the minimum again.
    QMetaObject::invokeMethod(&window, "onPrimaryScreenChanged", Q_ARG(QScreen*, QGuiApplication::primaryScreen()));
    QCOMPARE(window.minimumSize(), QSize(420, available.height()));
}

void TestCcAppMainWindow::testMenus()
{
    CcAppMainWindow window(m_core, nullptr);
    QSignalSpy shutdown(&window, &CcAppMainWindow::shutdownRequested);
    QSignalSpy about(&window, &CcAppMainWindow::showAbout);
    const QList<QAction*> menus = window.menuBar()->actions();
    // Two menus, File and Help, each with its action first in the list.
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("&File"));
    QCOMPARE(menus.at(1)->text(), QStringLiteral("&Help"));
    QCOMPARE(menus.at(0)->menu()->actions().front()->text(), QStringLiteral("&Exit"));
    QCOMPARE(menus.at(1)->menu()->actions().front()->text(), QStringLiteral("&About"));
    // Exit emits shutdownRequested only; About is checked separately afterwards.
    menus.at(0)->menu()->actions().front()->trigger();
    QCOMPARE(shutdown.count(), 1);
    QCOMPARE(about.count(), 0);
    menus.at(1)->menu()->actions().front()->trigger();
    QCOMPARE(about.count(), 1);
}

void TestCcAppMainWindow::testCloseWithoutTrayMinimises()
{
    // The test display has no notification area that could bring a hidden window back (the
    // program's own tests run one, and show that closing hides the window there).
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    CcAppMainWindow window(m_core, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy shutdown(&window, &CcAppMainWindow::shutdownRequested);
    // close() is refused, so it returns false, and the window is minimised with no shutdown
    // request.
    QVERIFY(!window.close());
    QVERIFY(window.isMinimized());
    QCOMPARE(shutdown.count(), 0);
}

void TestCcAppMainWindow::testSessionEndShutsDownAndLetsWindowClose()
{
    CcAppMainWindow window(m_core, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy shutdown(&window, &CcAppMainWindow::shutdownRequested);
    // The session-end handler emits shutdownRequested once and lifts the close refusal.
    window.onSessionEnding();
    QCOMPARE(shutdown.count(), 1);
    // The log-out's close request is no longer refused.
    QVERIFY(window.close());
}

void TestCcAppMainWindow::testRestoresGeometry()
{
    {
        // A plain widget with the same minimum size saves 900x800 geometry, stored as Base64 text
        // just as the main window reads it.
        QWidget other;
        other.setMinimumSize(420, 768);
        other.setGeometry(40, 30, 900, 800);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QSettings().setValue(
            QStringLiteral("MainWindowGeometry"), QString::fromLatin1(other.saveGeometry().toBase64()));
    }
    CcAppMainWindow window(m_core, nullptr);
    QCOMPARE(window.size(), QSize(900, 800));
}

void TestCcAppMainWindow::testInvalidGeometryKeepsDefault()
{
    // Text that is not valid geometry leaves the default 840x768 in place.
    QSettings().setValue(QStringLiteral("MainWindowGeometry"), QStringLiteral("not geometry!"));
    CcAppMainWindow window(m_core, nullptr);
    QCOMPARE(window.size(), QSize(840, 768));
}

void TestCcAppMainWindow::testWebViewReplacesLoadingAnimation()
{
    CcAppMainWindow window(m_core, nullptr);
    QSignalSpy ready(&window, &CcAppMainWindow::ready);
    window.createWebView();
    QVERIFY(window.webView());
    const auto creations = m_wba.player()->callsNamed("Entry::CreateBrowser");
    // Exactly one browser is created by createWebView.
    QCOMPARE(creations.size(), std::size_t(1));
    // The installation id goes into the start address, encoded.
    bool hasUuid = false;
    for (const std::wstring& argument : creations.front().arguments) {
        hasUuid = hasUuid || QString::fromStdWString(argument).endsWith(QLatin1String("uuid=%7Ba%20b%7D"));
    }
    QVERIFY(hasUuid);
    m_wba.player()->waitForIdle();
    const int browser = m_wba.player()->browsers().back();
    // Simulates the page finishing with status 200; ready follows asynchronously, hence the
    // polling comparison.
    m_wba.player()->loadEnd(browser, 0, 200);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(window.centralWidget(), window.webView());
    QVERIFY(window.webView()->isVisibleTo(&window));

    QSignalSpy readyToClose(&window, &CcAppMainWindow::readyToClose);
    // With a web view, readyToClose is still emitted before prepareToClose returns, and the
    // browser is gone once the player is idle.
    window.prepareToClose();
    QCOMPARE(readyToClose.count(), 1);
    m_wba.player()->waitForIdle();
    QVERIFY(!m_wba.player()->isBrowserAlive(browser));
}

void TestCcAppMainWindow::testPrepareToCloseWithoutWebView()
{
    CcAppMainWindow window(m_core, nullptr);
    QSignalSpy readyToClose(&window, &CcAppMainWindow::readyToClose);
    window.prepareToClose();
    // Without a web view there is nothing to tear down, so readyToClose is emitted at once.
    QCOMPARE(readyToClose.count(), 1);
}

void TestCcAppMainWindow::testWindowMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shutdown");
    QTest::addColumn<bool>("activate");
    QTest::addRow("shut down") << kShutdownMessage << true << false;
    QTest::addRow("show") << kShowMessage << false << true;
    // An id matching neither constant must raise no signal.
    QTest::addRow("another message") << QStringLiteral("5E0C1F2A-0000-4000-8000-000000000000") << false << false;
}

void TestCcAppMainWindow::testWindowMessages()
{
    QFETCH(QString, message);
    QFETCH(bool, shutdown);
    QFETCH(bool, activate);
    // A broadcast reaches every window of the display: only on a display of the test's own.
    if (!qEnvironmentVariableIsSet("TAV_TEST_OWN_DISPLAY")) {
        QSKIP("runs on an X server of its own (test_client_ccappmainwindow_messages)");
    }
    // Hidden, as after its close button.
    CcAppMainWindow window(m_core, AbstractRegisteredWindowMessages::create());
    QSignalSpy shutdownRequested(&window, &CcAppMainWindow::shutdownRequested);
    QSignalSpy activateRequested(&window, &CcAppMainWindow::activateRequested);
    // Another instance, on its own connection to the display.
    const std::unique_ptr<AbstractRegisteredWindowMessages> other = AbstractRegisteredWindowMessages::create();
    QVERIFY(other);
    // The other instance finds the main window by its title before broadcasting.
    QVERIFY(other->findMainWindow(QStringLiteral("Tavora")));
    QVERIFY(other->broadcast(message));
    // Where a signal is expected, waits for the first to arrive; otherwise waits a fixed 100 ms so
    // a late signal would still be seen.
    if (shutdown || activate) {
        QTRY_COMPARE(shutdownRequested.count() + activateRequested.count(), 1);
    } else {
        QTest::qWait(100);
    }
    QCOMPARE(shutdownRequested.count(), shutdown ? 1 : 0);
    QCOMPARE(activateRequested.count(), activate ? 1 : 0);
}

void TestCcAppMainWindow::testNativeMessagesPassTheAdapterFirst()
{
    CcAppMainWindow window(m_core, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Showing the window must lead, at some point, to the adapter's PreProcessMessage being
    // recorded.
    QTRY_VERIFY(!m_wba.player()->callsNamed("Entry::PreProcessMessage").empty());
}

QTEST_MAIN(TestCcAppMainWindow)
#include "TestCcAppMainWindow.moc"
