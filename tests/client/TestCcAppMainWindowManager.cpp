// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QTest>

#include "client/CcAppMainWindowManager.h"
#include "client/CcAppSplashScreen.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"

namespace
{
// A window with no web view whose close request answers at once by emitting readyToClose, so the
// manager can be driven without loading a page.
class PlainMainWindow : public AbstractCcAppMainWindow
{
    Q_OBJECT

public:
    void createWebView() override
    {
    }

public slots:
    void prepareToClose() override
    {
        // Emitted from inside the slot, so anything waiting on readyToClose carries on within the
        // same call.
        emit readyToClose();
    }
};
} // namespace

/** Which window showing the program brings up: splash, installation window, main window. */
class TestCcAppMainWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void testMayShowUiShowsSplashOnce();
    void testReadyMainWindowReplacesSplash();
    void testInterimWindowComesBeforeSplash();
    void testHiddenStartShowsMainWindowOnlyWhenAsked();
    void testHideMainWindowHidesCurrentWindow();
    void testBringToFrontRestoresMinimisedWindow();
    void testSplashPicture();
};

// Before mayShowUi there is no current window. The first call makes a splash, shows it and makes
// it current. A second call keeps that same splash instead of making another.
void TestCcAppMainWindowManager::testMayShowUiShowsSplashOnce()
{
    CcAppMainWindowManager manager;
    QVERIFY(!manager.currentWindow());
    manager.mayShowUi();
    CcAppSplashScreen* splash = manager.splash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(manager.currentWindow(), splash);
    manager.mayShowUi();
    QCOMPARE(manager.splash(), splash);
}

void TestCcAppMainWindowManager::testReadyMainWindowReplacesSplash()
{
    CcAppMainWindowManager manager;
    manager.mayShowUi();
    // Held as a QPointer so the test can see the splash being destroyed: the pointer turns null
    // once the main window takes over.
    QPointer<CcAppSplashScreen> splash = manager.splash();
    auto window = QSharedPointer<PlainMainWindow>::create();
    // A show request before the page is ready never shows the loading main window.
    manager.activateMainWindow();
    QVERIFY(!window->isVisible());
    // Handing over the ready window destroys the splash and shows the window, because mayShowUi
    // came first. Compare the hidden start below, where it stays hidden.
    manager.setMainWindow(window);
    QVERIFY(!splash);
    QVERIFY(window->isVisible());
    QCOMPARE(manager.currentWindow(), window.data());
    // Drops the test's only reference, so the window is destroyed while the manager still tracks
    // it.
    window.reset();
    // Once the main window is gone, a request shows a splash again rather than nothing.
    manager.activateMainWindow();
    QVERIFY(manager.splash());
}

// An installation window set while the splash shows takes the splash's place. It stays current
// until it is destroyed.
void TestCcAppMainWindowManager::testInterimWindowComesBeforeSplash()
{
    CcAppMainWindowManager manager;
    manager.mayShowUi();
    QVERIFY(manager.splash());
    auto interim = std::make_unique<QWidget>();
    // The manager does not own the widget: the test's unique_ptr deletes it further down.
    manager.setInterimWindow(interim.get());
    QVERIFY(interim->isVisible());
    QVERIFY(!manager.splash());
    QCOMPARE(manager.currentWindow(), interim.get());
    interim->hide();
    // The interim window is still current, so a show request brings back that hidden widget rather
    // than a splash.
    manager.activateMainWindow();
    QVERIFY(interim->isVisible());
    // When the installation's window is gone, the splash is back.
    interim.reset();
    // With the interim widget deleted, the request falls back to a fresh splash.
    manager.activateMainWindow();
    QVERIFY(manager.splash());
}

void TestCcAppMainWindowManager::testHiddenStartShowsMainWindowOnlyWhenAsked()
{
    CcAppMainWindowManager manager;
    // Started hidden: nothing shows until the tray asks.
    manager.activateMainWindow();
    // activateMainWindow alone, with no mayShowUi, still makes and shows a splash.
    QPointer<CcAppSplashScreen> splash = manager.splash();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    auto window = QSharedPointer<PlainMainWindow>::create();
    // The splash is destroyed, but without mayShowUi the ready window is not shown. Only the next
    // activateMainWindow shows it.
    manager.setMainWindow(window);
    QVERIFY(!splash);
    QVERIFY(!window->isVisible());
    manager.activateMainWindow();
    QVERIFY(window->isVisible());
}

void TestCcAppMainWindowManager::testHideMainWindowHidesCurrentWindow()
{
    CcAppMainWindowManager manager;
    // With no window at all this must do nothing. After mayShowUi it hides the splash, which stays
    // alive.
    manager.hideMainWindow();
    manager.mayShowUi();
    manager.hideMainWindow();
    QVERIFY(!manager.splash()->isVisible());
}

void TestCcAppMainWindowManager::testBringToFrontRestoresMinimisedWindow()
{
    QWidget widget;
    widget.showMinimized();
    // bringToFront must clear the minimised state as well as keep the widget visible.
    bringToFront(&widget);
    QVERIFY(!(widget.windowState() & Qt::WindowMinimized));
    QVERIFY(widget.isVisible());
}

void TestCcAppMainWindowManager::testSplashPicture()
{
    CcAppSplashScreen splash;
    QCOMPARE(splash.pixmap().size(), QSize(400, 170));
    // The version is written into the lowest strip.
    QImage empty = splash.pixmap().toImage().copy(0, 140, 400, 30);
    QImage painted = splash.grab().toImage().copy(0, 140, 400, 30);
    // Both images go to one format so the comparison is of pixels, not of image formats.
    QVERIFY(painted.convertToFormat(QImage::Format_RGB32) != empty.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestCcAppMainWindowManager)
#include "TestCcAppMainWindowManager.moc"
