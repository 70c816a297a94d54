// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/wbahost/CcAppWbaClient.h"
#include "client/wbahost/DesktopUrlRecorder.h"
#include "client/wbahost/WbaBrowserWeakPtr.h"
#include "client/wbahost/WbaEntryLibrary.h"
#include "support/RecordingWbaBinding.h"
#include "support/wba/AbstractWbaPlayer.h"
#include "wba/Browser.h"
#include "wba/BrowserSettings.h"
#include "wba/Constants.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/WindowInfo.h"
#include "wba/kesWbaIeBrowser.h"

namespace
{
// Every browser is created on this address, and init hands it to setWebUiUrl, so frames on this
// exact scheme, host and port count as the web UI.
const std::wstring kPage = L"https://www.tavora.example/desktop_init/?uuid=1";
// Used as the ordinary failure code; the data rows show it and -2 both bring the offline page when
// the main frame fails.
constexpr std::int32_t kNameNotResolved = -105;
// The one main-frame code in the rows that leaves the page in place; the engine also reports a
// vetoed navigation with it.
constexpr std::int32_t kAborted = -3;
} // namespace

/** The browser client against the recording adapter, whose engine threads call it. */
class TestCcAppWbaClient : public QObject
{
    Q_OBJECT

private slots:
    // Runs once: registers the weak-pointer meta type and loads the recording adapter, while init
    // binds a fresh engine before each test.
    void initTestCase();
    // Builds a new client and browser per test, so call records and failedUrl never carry over
    // between rows.
    void init();
    // Closes every browser and shuts the engine down before the client is dropped.
    void cleanup();
    void testLoadErrorShowsOfflinePage_data();
    void testLoadErrorShowsOfflinePage();
    void testOfflinePageIsNeverLoadedForItself_data();
    void testOfflinePageIsNeverLoadedForItself();
    void testOfflinePageLearnsFailedUrl();
    void testOtherPagesGetNoScriptCall();
    void testPopupsGoToDesktopOnlyForWebAndMail_data();
    void testPopupsGoToDesktopOnlyForWebAndMail();
    void testPopupsOfOtherOriginsGoNowhere_data();
    void testPopupsOfOtherOriginsGoNowhere();
    void testTelLinkIsCancelledAndOpened_data();
    void testTelLinkIsCancelledAndOpened();
    void testContextMenu_data();
    void testContextMenu();
    void testGeolocationIsAllowed();
    void testClosingAllBrowsers();
    void testUnlistedBrowserIsIgnored();
    void testInternetExplorerBrowserIsMadeSilent();

private:
    // Returns the engine's id of the new browser, or 0 when creation was refused.
    int createBrowser(const std::shared_ptr<CcAppWbaClient>& client);

    // Holds the offline page's folder for the whole case, so the path stays the same across init
    // calls.
    QTemporaryDir m_dir;
    RecordingWbaBinding m_wba;
    // A path with a space in a folder name, so its file URL differs between raw and encoded
    // spellings.
    QString m_offlinePath;
    // Shared, because the engine holds the client as its handler while browsers live.
    std::shared_ptr<CcAppWbaClient> m_client;
    // Id of the browser created in init; 0 would mean creation failed.
    int m_browser = 0;
};

void TestCcAppWbaClient::initTestCase()
{
    registerWbaBrowserWeakPtr();
    // Loading happens once; binding per test then gives each test a fresh recorded engine.
    QVERIFY(m_wba.load());
    // A program folder whose name the engine spells percent-encoded.
    m_offlinePath = m_dir.filePath(QStringLiteral("Tavora app/html_ui/offline/wifi_error_desktop.html"));
}

void TestCcAppWbaClient::init()
{
    QVERIFY(m_wba.bind());
    m_client = std::make_shared<CcAppWbaClient>(QStringLiteral("file://%1").arg(m_offlinePath).toStdWString());
    m_client->setWebUiUrl(QUrl(QString::fromStdWString(kPage)));
    m_browser = createBrowser(m_client);
    QVERIFY(m_browser != 0);
    // Drops the calls recorded during creation, so later counts such as Frame::LoadUrl see only
    // what each test causes.
    m_wba.player()->clearCalls();
}

void TestCcAppWbaClient::cleanup()
{
    // Order matters: browsers close first, the engine threads finish their close callbacks, then
    // the entry shuts down and only then is the client released.
    m_client->closeAllBrowsers();
    m_wba.player()->waitForIdle();
    m_wba.holder()->entry()->Shutdown();
    m_client.reset();
}

int TestCcAppWbaClient::createBrowser(const std::shared_ptr<CcAppWbaClient>& client)
{
    WBA::Entry* entry = m_wba.holder()->entry();
    // A false return yields 0, which init's QVERIFY catches.
    if (!entry->CreateBrowser(entry->CreateWindowInfo(), client, kPage, entry->CreateBrowserSettings())) {
        return 0;
    }
    // Creation completes on engine threads; waiting until idle lets the client's creation callback
    // run before the id is read.
    m_wba.player()->waitForIdle();
    // The newest browser is at the back of the player's list.
    return m_wba.player()->browsers().back();
}

void TestCcAppWbaClient::testLoadErrorShowsOfflinePage_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<bool>("offline");
    QTest::addRow("main frame cannot connect") << 0 << kNameNotResolved << true;
    // A second, different code also brings the offline page, so the choice does not hinge on
    // kNameNotResolved alone.
    QTest::addRow("main frame fails with any code") << 0 << -2 << true;
    QTest::addRow("navigation cancelled") << 0 << kAborted << false;
    // A failing sub-frame never replaces the page, even with the same code that swaps the main
    // frame.
    QTest::addRow("sub-frame fails") << 1 << kNameNotResolved << false;
}

void TestCcAppWbaClient::testLoadErrorShowsOfflinePage()
{
    QFETCH(int, frame);
    QFETCH(int, errorCode);
    QFETCH(bool, offline);
    // The player's loadError result must equal offline for every row.
    QCOMPARE(m_wba.player()->loadError(m_browser, frame, errorCode, L"failed", kPage), offline);
    const auto loads = m_wba.player()->callsNamed("Frame::LoadUrl");
    // Exactly one offline load when the error is handled, none otherwise.
    QCOMPARE(loads.size(), std::size_t(offline ? 1 : 0));
    if (offline) {
        // The offline page is loaded into the frame that failed, at the address the client exposes
        // as offlinePageUrl.
        QCOMPARE(loads.front().frame, frame);
        QCOMPARE(loads.front().arguments.front(), m_client->offlinePageUrl());
        QCOMPARE(m_client->failedUrl(), kPage);
    } else {
        // failedUrl stays empty when nothing was replaced.
        QCOMPARE(m_client->failedUrl(), std::wstring());
        // The working page stays.
        QCOMPARE(m_wba.player()->frameUrl(m_browser, 0), kPage);
    }
}

void TestCcAppWbaClient::testOfflinePageIsNeverLoadedForItself_data()
{
    QTest::addColumn<QString>("failedUrl");
    QTest::addRow("as the program spells it") << QStringLiteral("file://%1").arg(m_offlinePath);
    // The same file as QUrl encodes it, with the space written as %20.
    QTest::addRow("percent-encoded") << QUrl::fromLocalFile(m_offlinePath).toString(QUrl::FullyEncoded);
    QTest::addRow("with dot segments")
        << QStringLiteral("file://%1/../offline/./wifi_error_desktop.html").arg(QFileInfo(m_offlinePath).path());
}

void TestCcAppWbaClient::testOfflinePageIsNeverLoadedForItself()
{
    QFETCH(QString, failedUrl);
    // The first failure shows the offline page, which makes one LoadUrl and records kPage.
    QVERIFY(m_wba.player()->loadError(m_browser, 0, kNameNotResolved, L"failed", kPage));
    // A failure reported for the offline page itself, in any of the three spellings, is declined,
    // so the page is not loaded again in a loop.
    QVERIFY(!m_wba.player()->loadError(m_browser, 0, kNameNotResolved, L"failed", failedUrl.toStdWString()));
    // The single load is the one from the first failure.
    QCOMPARE(m_wba.player()->callsNamed("Frame::LoadUrl").size(), std::size_t(1));
    // The page shown still learns the address the user wanted.
    QCOMPARE(m_client->failedUrl(), kPage);
}

void TestCcAppWbaClient::testOfflinePageLearnsFailedUrl()
{
    QSignalSpy finished(m_client.get(), &CcAppWbaClient::loadFinished);
    // Carries encoded braces, so the check below proves the address reaches the script exactly as
    // the engine reported it.
    const std::wstring unreachable = L"https://unreachable.example/desktop_init/?uuid=%7Bx%7D";
    QVERIFY(m_wba.player()->loadError(m_browser, 0, kNameNotResolved, L"failed", unreachable));
    // The engine reports the page's address in its own normalised form.
    m_wba.player()->setFrameUrl(m_browser, 0, QUrl::fromLocalFile(m_offlinePath).toString().toStdWString());
    // A main-frame load end with status 200 is what triggers the script call.
    m_wba.player()->loadEnd(m_browser, 0, 200);
    const auto calls = m_wba.player()->callsNamed("JScript::ExecuteJsFunction");
    QCOMPARE(calls.size(), std::size_t(1));
    // Recorded arguments: an empty first entry, the function setFailedUrl, the address tagged as a
    // string, and no callback.
    const std::vector<std::wstring> expected {L"", L"setFailedUrl", L"string:" + unreachable, L"no callback"};
    QCOMPARE(calls.front().arguments, expected);
    // loadFinished still fires once alongside the script call.
    QCOMPARE(finished.count(), 1);
}

void TestCcAppWbaClient::testOtherPagesGetNoScriptCall()
{
    QSignalSpy finished(m_client.get(), &CcAppWbaClient::loadFinished);
    // An ordinary start and end of kPage with no earlier failure.
    m_wba.player()->loadStart(m_browser, 0);
    m_wba.player()->loadEnd(m_browser, 0, 200);
    // No script call when the page that finished is not the offline page.
    QVERIFY(m_wba.player()->callsNamed("JScript::ExecuteJsFunction").empty());
    // loadFinished fires for every page, not just the offline one.
    QCOMPARE(finished.count(), 1);
}

void TestCcAppWbaClient::testPopupsGoToDesktopOnlyForWebAndMail_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::addRow("http") << QStringLiteral("http://www.tavora.example/place/1") << true;
    QTest::addRow("https") << QStringLiteral("https://www.tavora.example/place/1") << true;
    QTest::addRow("mail") << QStringLiteral("mailto:help@tavora.example") << true;
    // Scheme matching ignores case.
    QTest::addRow("upper-case scheme") << QStringLiteral("HTTPS://www.tavora.example/") << true;
    // Local files, scripts, shares, other programs, ftp and scheme-less paths never reach the
    // desktop.
    QTest::addRow("local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::addRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::addRow("network share") << QStringLiteral("smb://server/share/run.desktop") << false;
    QTest::addRow("another program") << QStringLiteral("myapp://do-something") << false;
    QTest::addRow("ftp") << QStringLiteral("ftp://files.example/x") << false;
    QTest::addRow("relative") << QStringLiteral("/etc/passwd") << false;
}

void TestCcAppWbaClient::testPopupsGoToDesktopOnlyForWebAndMail()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    DesktopUrlRecorder desktop;
    // No popup window is ever made.
    QVERIFY(m_wba.player()->beforePopup(m_browser, 0, url.toStdWString(), L"_blank"));
    // The player still lists only the browser from init.
    QCOMPARE(m_wba.player()->browsers().size(), std::size_t(1));
    if (opened) {
        // The desktop open arrives later on the main thread, so QTRY_COMPARE spins the event loop
        // until it shows up.
        QTRY_COMPARE(desktop.urls().size(), 1);
        // The address reaches the desktop unchanged, compared as QUrl(url).
        QCOMPARE(desktop.urls().front(), QUrl(url));
        QVERIFY(desktop.allOnMainThread());
    } else {
        // A short wait gives any queued open time to arrive before asserting none did.
        QTest::qWait(20);
        QVERIFY(desktop.urls().isEmpty());
    }
}

void TestCcAppWbaClient::testPopupsOfOtherOriginsGoNowhere_data()
{
    QTest::addColumn<QString>("frameUrl");
    QTest::addColumn<bool>("opened");
    QTest::addRow("the web UI itself") << QString::fromStdWString(kPage) << true;
    QTest::addRow("another page of the web UI") << QStringLiteral("https://www.tavora.example/other") << true;
    // Only the opener's origin differs per row; scheme, host and port must all match kPage.
    QTest::addRow("another site") << QStringLiteral("https://ads.example/frame") << false;
    QTest::addRow("same host, plain http") << QStringLiteral("http://www.tavora.example/desktop_init/") << false;
    QTest::addRow("same host, other port") << QStringLiteral("https://www.tavora.example:8443/") << false;
    // data: and about: pages carry no such origin, so they never match.
    QTest::addRow("data page") << QStringLiteral("data:text/html,<p>x</p>") << false;
    QTest::addRow("blank page") << QStringLiteral("about:blank") << false;
}

void TestCcAppWbaClient::testPopupsOfOtherOriginsGoNowhere()
{
    QFETCH(QString, frameUrl);
    QFETCH(bool, opened);
    DesktopUrlRecorder desktop;
    // Frame 1 is a sub-frame given the row's address; the popup target is the same https page each
    // time, so only the opener decides.
    m_wba.player()->setFrameUrl(m_browser, 1, frameUrl.toStdWString());
    QVERIFY(m_wba.player()->beforePopup(m_browser, 1, L"https://www.tavora.example/place/1", L"_blank"));
    if (opened) {
        QTRY_COMPARE(desktop.urls().size(), 1);
    } else {
        QTest::qWait(20);
        QVERIFY(desktop.urls().isEmpty());
    }
}

void TestCcAppWbaClient::testTelLinkIsCancelledAndOpened_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("cancelled");
    QTest::addRow("tel") << QStringLiteral("tel:+4930123") << true;
    // Matching is case-insensitive.
    QTest::addRow("TEL") << QStringLiteral("TEL:+4930123") << true;
    // Ordinary web navigation is allowed to proceed.
    QTest::addRow("web page") << QStringLiteral("https://www.tavora.example/") << false;
}

void TestCcAppWbaClient::testTelLinkIsCancelledAndOpened()
{
    QFETCH(QString, url);
    QFETCH(bool, cancelled);
    DesktopUrlRecorder desktop;
    // The player's result must equal cancelled: true for tel links, false for the web page.
    QCOMPARE(m_wba.player()->beforeBrowse(m_browser, 0, url.toStdWString()), cancelled);
    if (cancelled) {
        QTRY_COMPARE(desktop.urls().size(), 1);
        QVERIFY(desktop.allOnMainThread());
        // The engine reports the vetoed navigation as an aborted load: the page stays.
        QVERIFY(!m_wba.player()->loadError(m_browser, 0, kAborted, L"aborted", url.toStdWString()));
        QVERIFY(m_wba.player()->callsNamed("Frame::LoadUrl").empty());
    }
}

void TestCcAppWbaClient::testContextMenu_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("shown");
    QTest::addRow("plain text") << 0 << false;
    // Menus appear for editable fields or selections.
    QTest::addRow("text field") << WBA::ContextMenuTypeFlags::Editable << true;
    QTest::addRow("selection") << WBA::ContextMenuTypeFlags::Selection << true;
    // A link alone hides the menu, but a selected link shows it because the Selection flag is set.
    QTest::addRow("link") << WBA::ContextMenuTypeFlags::Link << false;
    QTest::addRow("selected link") << (WBA::ContextMenuTypeFlags::Link | WBA::ContextMenuTypeFlags::Selection) << true;
    // NoLink on its own hides the menu.
    QTest::addRow("no link") << WBA::ContextMenuTypeFlags::NoLink << false;
}

void TestCcAppWbaClient::testContextMenu()
{
    QFETCH(int, flags);
    QFETCH(bool, shown);
    // For each flag set, the player's result must equal shown.
    QCOMPARE(m_wba.player()->contextMenu(m_browser, 0, flags), shown);
}

void TestCcAppWbaClient::testGeolocationIsAllowed()
{
    // Request id 7 from the web UI's origin; the client answers through the callback.
    QVERIFY(m_wba.player()->requestGeolocation(m_browser, L"https://www.tavora.example/", 7));
    const auto answers = m_wba.player()->callsNamed("GeolocationCallback::Continue");
    QCOMPARE(answers.size(), std::size_t(1));
    // The callback's first argument records the allow answer as "true".
    QCOMPARE(answers.front().arguments.front(), std::wstring(L"true"));
}

void TestCcAppWbaClient::testClosingAllBrowsers()
{
    // A second browser through the same client, so the client tracks two.
    const int second = createBrowser(m_client);
    QCOMPARE(m_client->browserCount(), std::size_t(2));
    QSignalSpy closed(m_client.get(), &CcAppWbaClient::browserClosed);
    QSignalSpy allClosed(m_client.get(), &CcAppWbaClient::allBrowsersClosed);
    m_client->closeAllBrowsers();
    m_wba.player()->waitForIdle();
    // browserClosed fires per browser, allBrowsersClosed once after the last.
    QCOMPARE(closed.count(), 2);
    QCOMPARE(allClosed.count(), 1);
    QVERIFY(!m_wba.player()->isBrowserAlive(m_browser));
    QVERIFY(!m_wba.player()->isBrowserAlive(second));
    const auto closes = m_wba.player()->callsNamed("BrowserHost::CloseBrowser");
    QCOMPARE(closes.size(), std::size_t(2));
    // Forced: a page cannot hold the program's shut-down with a leave-page question.
    QCOMPARE(closes.front().arguments.front(), std::wstring(L"true"));
    // The list is empty afterwards, so cleanup's later closeAllBrowsers finds nothing to close.
    QCOMPARE(m_client->browserCount(), std::size_t(0));
}

void TestCcAppWbaClient::testUnlistedBrowserIsIgnored()
{
    // A second client that never saw the browser created.
    auto other = std::make_shared<CcAppWbaClient>(m_client->offlinePageUrl());
    // Only m_client saw the creation, so only it receives this signal.
    QSignalSpy created(m_client.get(), &CcAppWbaClient::browserCreated);
    const int second = createBrowser(m_client);
    QVERIFY(second != 0);
    QCOMPARE(created.count(), 1);
    // The signal carries a WbaBrowserWeakPtr inside a QVariant, which needs the meta type
    // registered in initTestCase; lock turns it into a shared pointer.
    const auto browser = created.first().first().value<WbaBrowserWeakPtr>().lock();
    QVERIFY(browser);
    QSignalSpy otherStarted(other.get(), &CcAppWbaClient::loadStarted);
    QSignalSpy otherClosed(other.get(), &CcAppWbaClient::allBrowsersClosed);
    // Callbacks for a browser that other never listed are ignored: no signal, and OnLoadError
    // declines.
    other->OnLoadStart(browser, browser->GetMainFrame());
    QVERIFY(!other->OnLoadError(browser, browser->GetMainFrame(), kNameNotResolved, L"failed", kPage));
    other->OnBeforeClose(browser);
    QCOMPARE(otherStarted.count(), 0);
    QCOMPARE(otherClosed.count(), 0);
    // m_client still lists both browsers, since other's close callback changed nothing of it.
    QCOMPARE(m_client->browserCount(), std::size_t(2));
}

namespace
{
/** A browser of the Internet Explorer adapter: it tells whether it was made silent. */
class SilentCheckingBrowser : public WBA::Browser, public kesWbaIeBrowser
{
public:
    // Identity is plain pointer equality with this object.
    bool IsSame(std::shared_ptr<WBA::Browser> other) override
    {
        return other.get() == this;
    }
    // Only SetSilent matters; the other overrides return null, false or an empty result, so the
    // client's create and close paths run with no frame and no host.
    std::shared_ptr<WBA::Frame> GetMainFrame() override
    {
        return nullptr;
    }
    std::shared_ptr<WBA::BrowserHost> GetHost() override
    {
        return nullptr;
    }
    bool CanGoBack() override
    {
        return false;
    }
    bool CanGoForward() override
    {
        return false;
    }
    WBA::SendResult SendProcessMessage(WBA::ProcessId, std::shared_ptr<WBA::ProcessMessage>) override
    {
        return {};
    }
    void SetSilent(bool value) override
    {
        silent = value;
    }

    // Starts false, so a true value after OnAfterCreated proves the client called SetSilent(true).
    bool silent = false;
};
} // namespace

void TestCcAppWbaClient::testInternetExplorerBrowserIsMadeSilent()
{
    auto browser = std::make_shared<SilentCheckingBrowser>();
    QSignalSpy created(m_client.get(), &CcAppWbaClient::browserCreated);
    // Called directly rather than through the engine; the client detects the second base and
    // silences the browser.
    m_client->OnAfterCreated(browser);
    QVERIFY(browser->silent);
    QCOMPARE(created.count(), 1);
    // Two, because the browser from init is still listed.
    QCOMPARE(m_client->browserCount(), std::size_t(2));
    m_client->OnBeforeClose(browser);
    // Closing removes only this browser; init's stays for cleanup.
    QCOMPARE(m_client->browserCount(), std::size_t(1));
}

QTEST_MAIN(TestCcAppWbaClient)
#include "TestCcAppWbaClient.moc"
