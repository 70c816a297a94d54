// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "client/wbahost/CcAppWbaClient.h"
#include "client/wbahost/CcAppWbaCore.h"
#include "client/wbahost/CcAppWbaWebView.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "support/RecordingWbaBinding.h"
#include "support/TestClientProfile.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/Browser.h"
#include "wba/EngineInfo.h"

namespace
{
const QUrl kStartUrl(QStringLiteral("https://www.tavora.example/desktop_init/?uuid=%7Bid%7D"));
}

/** The web view against the recording adapter: browser creation, start URL, ready and close. */
class TestCcAppWbaWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void testStartUrl_data();
    void testStartUrl();
    void testBrowserIsChildOfTheView();
    void testReadyOnFirstFinishedLoadOnly();
    void testFailedBrowserCreation();
    void testMainBrowserIsTheFirstOne();
    void testPrepareToClose_data();
    void testPrepareToClose();

private:
    // Makes the recording player report an engine with this short name: only "IE" gets its own
    // long name, any other is reported as "Engine", and the version is the same for both.
    void setEngine(const std::wstring& shortName);

    // Created once for the whole run in initTestCase, which stops the run if the profile is not
    // valid.
    std::unique_ptr<TestClientProfile> m_env;
    // Loaded once for the run, then bound again before each test in init.
    RecordingWbaBinding m_wba;
    // A new core for each test, shut down and released in cleanup only after the window and view
    // are gone.
    QSharedPointer<CcAppWbaCore> m_core;
    // Owns the view through Qt parenting, so resetting it in cleanup deletes m_view as well.
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window rather than by the test; it dangles after cleanup until init sets it
    // again.
    CcAppWbaWebView* m_view = nullptr;
};

void TestCcAppWbaWebView::initTestCase()
{
    m_env = std::make_unique<TestClientProfile>();
    QVERIFY(m_env->isValid());
    QVERIFY(m_wba.load());
}

void TestCcAppWbaWebView::init()
{
    QVERIFY(m_wba.bind());
    // The core gets only the binding's entry holder; every other collaborator is null.
    m_core = QSharedPointer<CcAppWbaCore>::create(nullptr, nullptr, m_wba.holder(), nullptr);
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 480);
    m_view = new CcAppWbaWebView(m_core, m_window.get());
    m_view->resize(640, 480);
}

void TestCcAppWbaWebView::cleanup()
{
    // The view may have no client, as in the failed-creation test; otherwise its browsers are
    // closed before the player goes idle and queued events run.
    if (m_view->client()) {
        m_view->client()->closeAllBrowsers();
    }
    m_wba.player()->waitForIdle();
    QCoreApplication::processEvents();
    // The window, and with it the view, goes before the engine is shut down.
    m_window.reset();
    m_core->shutdownEngine();
    m_core.reset();
}

void TestCcAppWbaWebView::setEngine(const std::wstring& shortName)
{
    WBA::EngineInfo info;
    info.name = shortName == L"IE" ? L"Internet Explorer" : L"Engine";
    info.shortName = shortName;
    info.version = L"11.0";
    m_wba.player()->setEngineInfo(info);
}

void TestCcAppWbaWebView::testStartUrl_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("urlAtCreation");
    QTest::addRow("CEF") << QStringLiteral("CEF") << true;
    QTest::addRow("IE") << QStringLiteral("IE") << false;
}

void TestCcAppWbaWebView::testStartUrl()
{
    QFETCH(QString, engine);
    QFETCH(bool, urlAtCreation);
    setEngine(engine.toStdWString());
    QVERIFY(m_view->createBrowser(kStartUrl));
    const auto creations = m_wba.player()->callsNamed("Entry::CreateBrowser");
    QCOMPARE(creations.size(), std::size_t(1));
    const std::wstring expected = kStartUrl.toString(QUrl::FullyEncoded).toStdWString();
    // CEF takes the address among the CreateBrowser arguments; IE gets an empty string there
    // instead.
    QVERIFY(std::find(creations.front().arguments.begin(), creations.front().arguments.end(),
                urlAtCreation ? expected : std::wstring())
        != creations.front().arguments.end());
    m_wba.player()->waitForIdle();
    // The created browser reaches the view queued, on the main thread.
    QCoreApplication::processEvents();
    const auto loads = m_wba.player()->callsNamed("Frame::LoadUrl");
    // CEF expects no LoadUrl call, while IE expects exactly one, on frame 0, with the fully
    // encoded address.
    QCOMPARE(loads.size(), std::size_t(urlAtCreation ? 0 : 1));
    if (!urlAtCreation) {
        QCOMPARE(loads.front().arguments.front(), expected);
        QCOMPARE(loads.front().frame, 0);
    }
}

void TestCcAppWbaWebView::testBrowserIsChildOfTheView()
{
    QVERIFY(m_view->createBrowser(kStartUrl));
    const auto handles = m_wba.player()->callsNamed("WindowHandle::SetHandle");
    QCOMPARE(handles.size(), std::size_t(1));
    // The parent handle is the view's native window id, written as decimal text.
    QCOMPARE(handles.front().arguments.front(), std::to_wstring(m_view->winId()));
    QCOMPARE(m_wba.player()->callsNamed("WindowInfo::SetAsChild").size(), std::size_t(1));
    for (const char* setting :
        {"BrowserSettings::SetUniversalAccessFromFileUrls", "BrowserSettings::SetFileAccessFromFileUrls"}) {
        const auto calls = m_wba.player()->callsNamed(setting);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls.front().arguments.front(), std::wstring(L"true"));
    }
    // Frames of other sites may neither script the web UI nor read what the program answers it.
    const auto security = m_wba.player()->callsNamed("BrowserSettings::SetWebSecurityDisabled");
    QCOMPARE(security.size(), std::size_t(1));
    QCOMPARE(security.front().arguments.front(), std::wstring(L"false"));
    // The view lets mouse events pass through to the engine's child window.
    QVERIFY(m_view->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestCcAppWbaWebView::testReadyOnFirstFinishedLoadOnly()
{
    QSignalSpy ready(m_view, &CcAppWbaWebView::ready);
    QVERIFY(m_view->createBrowser(kStartUrl));
    m_wba.player()->waitForIdle();
    const int browser = m_wba.player()->browsers().back();
    m_wba.player()->loadStart(browser, 0);
    m_wba.player()->loadEnd(browser, 0, 200);
    // ready arrives across threads, so the count is polled rather than read at once.
    QTRY_COMPARE(ready.count(), 1);
    // A second finished load must not raise ready again, even after 20 ms.
    m_wba.player()->loadEnd(browser, 0, 200);
    QTest::qWait(20);
    QCOMPARE(ready.count(), 1);
}

void TestCcAppWbaWebView::testFailedBrowserCreation()
{
    m_wba.player()->setCreateBrowserResult(false);
    QSignalSpy ready(m_view, &CcAppWbaWebView::ready);
    // createBrowser reports the engine's refusal, and no ready follows it.
    QVERIFY(!m_view->createBrowser(kStartUrl));
    m_wba.player()->waitForIdle();
    QTest::qWait(20);
    QCOMPARE(ready.count(), 0);
}

void TestCcAppWbaWebView::testMainBrowserIsTheFirstOne()
{
    // Before any browser exists, the weak pointer is expired.
    QVERIFY(m_view->mainBrowser().expired());
    QVERIFY(m_view->createBrowser(kStartUrl));
    m_wba.player()->waitForIdle();
    QCoreApplication::processEvents();
    const std::shared_ptr<WBA::Browser> main = m_view->mainBrowser().lock();
    QVERIFY(main);
    // The page browser's own loads leave it the main one.
    const int browser = m_wba.player()->browsers().back();
    m_wba.player()->loadStart(browser, 0);
    m_wba.player()->loadEnd(browser, 0, 200);
    m_wba.player()->waitForIdle();
    QCoreApplication::processEvents();
    // The check uses IsSame on the browsers, not a comparison of pointers.
    QVERIFY(m_view->mainBrowser().lock()->IsSame(main));
}

void TestCcAppWbaWebView::testPrepareToClose_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("browserMade");
    QTest::addColumn<bool>("atOnce");
    // Only IE with a browser has to wait for that browser to close; each other row is ready at
    // once.
    QTest::addRow("CEF with a browser") << QStringLiteral("CEF") << true << true;
    QTest::addRow("CEF without a browser") << QStringLiteral("CEF") << false << true;
    QTest::addRow("IE with a browser") << QStringLiteral("IE") << true << false;
    QTest::addRow("IE without a browser") << QStringLiteral("IE") << false << true;
}

void TestCcAppWbaWebView::testPrepareToClose()
{
    QFETCH(QString, engine);
    QFETCH(bool, browserMade);
    QFETCH(bool, atOnce);
    setEngine(engine.toStdWString());
    m_wba.player()->setCreateBrowserResult(browserMade);
    // With auto-close off, the browser closes only when the test calls closeBrowser.
    m_wba.player()->setAutoCloseBrowsers(false);
    m_view->createBrowser(kStartUrl);
    m_wba.player()->waitForIdle();
    QCoreApplication::processEvents();
    QSignalSpy readyToClose(m_view, &CcAppWbaWebView::readyToClose);
    m_view->prepareToClose();
    QCOMPARE(readyToClose.count(), atOnce ? 1 : 0);
    if (browserMade) {
        const int browser = m_wba.player()->browsers().back();
        // prepareToClose must first send one CloseBrowser call before the test lets the browser
        // close.
        QTRY_COMPARE(m_wba.player()->callsNamed("BrowserHost::CloseBrowser").size(), std::size_t(1));
        m_wba.player()->closeBrowser(browser);
    }
    QTRY_COMPARE(readyToClose.count(), 1);
    // readyToClose is raised exactly once, even after 20 ms more.
    QTest::qWait(20);
    QCOMPARE(readyToClose.count(), 1);
}

QTEST_MAIN(TestCcAppWbaWebView)
#include "TestCcAppWbaWebView.moc"
