// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include "cefview/CefviewModule.h"
#include "cefview/RecordingHostClient.h"
#include "support/TestHttpServer.h"
#include "support/wba/FakeHostApp.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/ProcessMessage.h"
#include "wba/Settings.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"

namespace
{

// Every browser is made as a child covering this whole window, so click points and pixel checks
// are in window coordinates.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;

// Targets of the context-menu page, each at a fixed place: a link, a text field, a selected
// paragraph and a selected link.
const QByteArray kMenuPage = R"(<html><head><style>
body { margin: 0; font: 16px sans-serif; }
.target { position: absolute; left: 10px; width: 300px; height: 30px; margin: 0; display: block; }
</style></head><body>
<a class="target" style="top: 10px" href="/elsewhere">a link</a>
<input class="target" style="top: 60px" type="text">
<p class="target" style="top: 110px" id="paragraph">selected words of a paragraph</p>
<a class="target" style="top: 160px" href="/other" id="selectedLink">selected link text</a>
<script>
var range = document.createRange();
range.setStart(document.getElementById('paragraph').firstChild, 0);
range.setEnd(document.getElementById('selectedLink').firstChild, 8);
window.getSelection().removeAllRanges();
window.getSelection().addRange(range);
</script></body></html>)";

} // namespace

/**
 * Browsers made through cefview's entry and driven by a host's client: page loads and their
 * failures, popups, context menus, process messages, closing, and what a browser shows.
 */
class TestClientImpl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testPageLoadEventsInOrder();
    void testRefusedPortGivesLoadError();
    void testLoadEndingWithNegativeStatusIsLoadError();
    void testPopupIsDrivenByStoredClient();
    void testContextMenuFlags_data();
    void testContextMenuFlags();
    void testProcessMessageReachesBrowserSide();
    void testCloseGivesOnBeforeClose();
    void testGeolocationDeniedByHost();
    void testDragEnter_data();
    void testDragEnter();
    void testScreenshotOfPage();

private:
    std::shared_ptr<RecordingHostClient> open(const QUrl& url);
    QWidget* viewOf(const std::shared_ptr<WBA::Browser>& browser) const;
    void close(const std::shared_ptr<RecordingHostClient>& client);

    // Comes from CefviewModule; m_initialized makes cleanup call Shutdown only after Initialize
    // succeeded.
    WBA::Entry* m_entry = nullptr;
    bool m_initialized = false;
    // One server is shared by all tests, and each test registers the pages it needs before it
    // opens a browser.
    TestHttpServer m_server;
    QWidget m_window;
};

void TestClientImpl::initTestCase()
{
    // The server runs before any browser loads from it, and Initialize is given a fake host app
    // with default settings.
    QVERIFY(m_server.start());
    m_entry = CefviewModule::entry();
    QVERIFY(m_entry);
    m_initialized = m_entry->Initialize(
        m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), std::make_shared<FakeHostApp>());
    QVERIFY(m_initialized);
    m_window.resize(kWindowWidth, kWindowHeight);
    m_window.show();
    // The parent window must be exposed before its winId can serve as every browser's parent
    // handle.
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    // /page is the plain page that most tests load.
    m_server.setPage(QStringLiteral("/page"), "<html><body><p>cefview</p></body></html>");
}

void TestClientImpl::cleanupTestCase()
{
    if (m_initialized) {
        m_entry->Shutdown();
    }
}

std::shared_ptr<RecordingHostClient> TestClientImpl::open(const QUrl& url)
{
    // Each browser gets its own recording client, so events from different tests do not mix.
    auto client = std::make_shared<RecordingHostClient>();
    const auto parent = m_entry->CreateWindowHandle();
    parent->SetHandle(m_window.winId());
    const auto rect = m_entry->CreateWindowRect();
    rect->Set(0, 0, kWindowWidth, kWindowHeight);
    const auto info = m_entry->CreateWindowInfo();
    info->SetAsChild(parent, rect);
    // Returns as soon as CreateBrowser accepts the request; callers wait for "end 200" or other
    // events themselves. It gives null when creation fails.
    if (!m_entry->CreateBrowser(info, client, url.toString().toStdWString(), m_entry->CreateBrowserSettings())) {
        return nullptr;
    }
    return client;
}

QWidget* TestClientImpl::viewOf(const std::shared_ptr<WBA::Browser>& browser) const
{
    // Null once the engine's view widget is gone, which the close test relies on after a browser
    // has closed.
    return QWidget::find(static_cast<WId>(browser->GetHost()->GetWindowHandle()->GetHandle()));
}

void TestClientImpl::close(const std::shared_ptr<RecordingHostClient>& client)
{
    for (const auto& browser : client->browsers) {
        // Each browser is force-closed, and the wait lasts until "closed" has been recorded once
        // per browser of this client.
        browser->GetHost()->CloseBrowser(true);
    }
    QVERIFY(QTest::qWaitFor(
        [&]() { return client->events.count(QStringLiteral("closed")) == int(client->browsers.size()); }));
}

void TestClientImpl::testPageLoadEventsInOrder()
{
    const auto client = open(m_server.url(QStringLiteral("/page")));
    QVERIFY(client);
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QCOMPARE(
        client->events, QStringList({QStringLiteral("created"), QStringLiteral("start"), QStringLiteral("end 200")}));
    QCOMPARE(client->wrongThreadCalls, 0);
    // Without a product version from the host, the engine's own token from its resource pack.
    QVERIFY(m_server.requests().last().headers.value("user-agent").contains(" Chrome/51.0.2704.0 "));
    // The expected order is the order in which the adapter asks for each handler.
    QCOMPARE(client->getterCalls,
        QStringList({QStringLiteral("GetRequestHandler"), QStringLiteral("GetLifeSpanHandler"),
            QStringLiteral("GetLoadHandler"), QStringLiteral("GetDragHandler"), QStringLiteral("GetContextMenuHandler"),
            QStringLiteral("GetGeolocationHandler")}));
    // Wrappers handed out by two callbacks stand for the same browser.
    QVERIFY(client->browsers[0]->IsSame(client->loadedBrowser));
    // The main frame's URL must match the requested URL's string form exactly.
    QCOMPARE(QString::fromStdWString(client->browsers[0]->GetMainFrame()->GetUrl()),
        m_server.url(QStringLiteral("/page")).toString());
    close(client);
}

void TestClientImpl::testRefusedPortGivesLoadError()
{
    // unusedPort gives a port with nothing listening, so the load fails. The expected event ends
    // in " text", so the adapter must also pass a description.
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/page").arg(TestHttpServer::unusedPort()));
    const auto client = open(refused);
    QVERIFY(client->waitFor(QStringLiteral("error -102 %1 text").arg(refused.toString())));
    QVERIFY(client->events.filter(QStringLiteral("end")).isEmpty());
    close(client);
}

void TestClientImpl::testLoadEndingWithNegativeStatusIsLoadError()
{
    // The document arrives, then the page stops while an image still loads: the engine ends
    // the load with the aborted status.
    TestHttpServer::Response slow;
    // A held response keeps the image loading until releaseHeld, so that window.stop() ends the
    // load while it is still open.
    slow.hold = true;
    m_server.setResponse(QStringLiteral("/slow.png"), slow);
    m_server.setPage(QStringLiteral("/stopping"),
        "<html><body><img src='/slow.png'>"
        "<script>setTimeout(function() { window.stop(); }, 100);</script></body></html>");
    const QUrl url = m_server.url(QStringLiteral("/stopping"));
    const auto client = open(url);
    // The stopped load must show up as an error event and never as an "end" event.
    QVERIFY(client->waitFor(QStringLiteral("error -3 %1").arg(url.toString())));
    QVERIFY(client->events.filter(QStringLiteral("end")).isEmpty());
    // The held response is released before closing so the server does not keep the connection
    // open.
    m_server.releaseHeld();
    close(client);
}

void TestClientImpl::testPopupIsDrivenByStoredClient()
{
    m_server.setPage(QStringLiteral("/popup"), "<html><body>popup</body></html>");
    // Pages open windows only on a click of the user.
    m_server.setPage(QStringLiteral("/opener"),
        "<html><body style='margin:0'><button style='position:fixed;left:0;top:0;width:100%;height:100%'"
        " onclick=\"window.open('/popup', 'named')\">open</button></body></html>");
    const auto popupClient = std::make_shared<RecordingHostClient>();
    const auto client = open(m_server.url(QStringLiteral("/opener")));
    // popupClient is set before the load finishes, so OnBeforePopup already has it when the click
    // comes.
    client->popupClient = popupClient;
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QWidget* view = viewOf(client->browsers[0]);
    QVERIFY(view);
    // The button fills the whole view, so a click at (20, 20) opens the popup.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QVERIFY(popupClient->waitFor(QStringLiteral("end 200")));
    QCOMPARE(popupClient->events.mid(0, 3),
        QStringList({QStringLiteral("created"), QStringLiteral("start"), QStringLiteral("end 200")}));
    // The opener still has exactly one "created" and one "end 200", so the popup's events went
    // only to its own client.
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QVERIFY(client->events.contains(
        QStringLiteral("popup %1 named").arg(m_server.url(QStringLiteral("/popup")).toString())));
    QCOMPARE(client->events.count(QStringLiteral("created")), 1);
    QCOMPARE(client->events.count(QStringLiteral("end 200")), 1);
    close(popupClient);
    close(client);
}

void TestClientImpl::testContextMenuFlags_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("showMenu");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("menuShown");
    // The positions fall inside the page's targets: y 25 on the link, 75 on the text field, 125 on
    // the selected paragraph, and 175 on the selected link, where x 30 lies in the selected part
    // of the link text. Only the text-field row lets the engine show its menu.
    QTest::addRow("link, no menu") << QPoint(60, 25) << false << QStringLiteral("4") << false;
    QTest::addRow("editable field, engine menu") << QPoint(60, 75) << true << QStringLiteral("80000001") << true;
    QTest::addRow("selection") << QPoint(60, 125) << false << QStringLiteral("80000002") << false;
    QTest::addRow("selection inside a link") << QPoint(30, 175) << false << QStringLiteral("6") << false;
}

void TestClientImpl::testContextMenuFlags()
{
    QFETCH(QPoint, position);
    QFETCH(bool, showMenu);
    QFETCH(QString, flags);
    QFETCH(bool, menuShown);
    m_server.setPage(QStringLiteral("/menu"), kMenuPage);
    const auto client = open(m_server.url(QStringLiteral("/menu")));
    client->showContextMenu = showMenu;
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QWidget* view = viewOf(client->browsers[0]);
    QVERIFY(view);
    // The context-menu event is sent straight to the view at a widget-local point; exactly one
    // "menu" event is expected for it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, view->mapToGlobal(position));
    QApplication::sendEvent(view, &event);
    QCOMPARE(client->events.filter(QStringLiteral("menu")), QStringList({QStringLiteral("menu ") + flags}));
    // The engine's menu shows as the active popup only when the host allows it, and it is closed
    // so it cannot affect the next row.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu != nullptr, menuShown);
    if (menu) {
        QVERIFY(!menu->actions().isEmpty());
        menu->close();
    }
    close(client);
}

void TestClientImpl::testProcessMessageReachesBrowserSide()
{
    const auto client = open(m_server.url(QStringLiteral("/page")));
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    const auto message = m_entry->CreateProcessMessage(L"ping");
    WBA::JsValue value;
    // 4294967295 is the unsigned 32-bit maximum; the test expects it back as an Int holding -1,
    // meaning the same 32 bits read as signed.
    value.SetUInt(4294967295u);
    QVERIFY(message->SetArguments({value}));
    const std::vector<WBA::JsValue> arguments = message->GetArguments();
    QCOMPARE(arguments.size(), std::size_t(1));
    QCOMPARE(arguments[0].type, WBA::JsValueType::Int);
    QCOMPARE(arguments[0].value.intValue, -1);

    // A send to the browser process gives code 0 and is recorded with source 1, a ProcessId of 5
    // gives code 1, and an empty name gives no message at all.
    QCOMPARE(client->browsers[0]->SendProcessMessage(WBA::ProcessId::Browser, message).code, 0);
    QVERIFY(client->waitFor(QStringLiteral("message ping 1")));
    QCOMPARE(client->browsers[0]->SendProcessMessage(static_cast<WBA::ProcessId>(5), message).code, 1);
    QVERIFY(!m_entry->CreateProcessMessage(L""));
    close(client);
}

void TestClientImpl::testCloseGivesOnBeforeClose()
{
    const auto client = open(m_server.url(QStringLiteral("/page")));
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    // Closing with false goes through DoClose, and the false doCloseAnswer lets the close go on to
    // OnBeforeClose.
    client->browsers[0]->GetHost()->CloseBrowser(false);
    QVERIFY(client->waitFor(QStringLiteral("closed")));
    // mid(3) skips "created", "start" and "end 200". The helper close is not called because the
    // browser has already closed, and after closing it has no main frame and no view widget.
    QCOMPARE(client->events.mid(3), QStringList({QStringLiteral("doClose"), QStringLiteral("closed")}));
    QVERIFY(!client->browsers[0]->GetMainFrame());
    QVERIFY(!viewOf(client->browsers[0]));
}

void TestClientImpl::testGeolocationDeniedByHost()
{
    // The page learns of the denial and goes to a page that says so.
    m_server.setPage(QStringLiteral("/denied"), "<html><body>denied</body></html>");
    // allowGeolocation stays false, so the host denies the request. The page's error callback then
    // navigates with the error code, which the test expects to be 1, and that gives a second "end
    // 200".
    m_server.setPage(QStringLiteral("/locate"),
        "<html><body><script>"
        "navigator.geolocation.getCurrentPosition(function() {},"
        "  function(error) { location.href = '/denied?' + error.code; });"
        "</script></body></html>");
    const QUrl url = m_server.url(QStringLiteral("/locate"));
    const auto client = open(url);
    QVERIFY(client->waitFor(QStringLiteral("geolocation %1").arg(url.toString())));
    QVERIFY(QTest::qWaitFor([&]() { return client->events.count(QStringLiteral("end 200")) == 2; }));
    QCOMPARE(QString::fromStdWString(client->browsers[0]->GetMainFrame()->GetUrl()),
        m_server.url(QStringLiteral("/denied")).toString() + QStringLiteral("?1"));
    close(client);
}

void TestClientImpl::testDragEnter_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("event");
    // File URLs are recorded as local paths joined by commas, and both rows expect allowed
    // operations to be recorded as 0.
    QTest::addRow("files") << QList<QUrl>(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/menu.pdf")), QUrl::fromLocalFile(QStringLiteral("/tmp/photo.jpg"))})
                           << false << QStringLiteral("drag file /tmp/menu.pdf,/tmp/photo.jpg 0");
    QTest::addRow("link, cancelled") << QList<QUrl>({QUrl(QStringLiteral("https://tavora.example/place/7"))}) << true
                                     << QStringLiteral("drag link https://tavora.example/place/7 untouched 0");
}

void TestClientImpl::testDragEnter()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, cancel);
    QFETCH(QString, event);
    const auto client = open(m_server.url(QStringLiteral("/page")));
    client->cancelDrags = cancel;
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QWidget* view = viewOf(client->browsers[0]);
    QVERIFY(view);
    QMimeData data;
    data.setUrls(urls);
    // The event offers copy and link actions; when the host cancels the drag, the view must leave
    // the event not accepted.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QCOMPARE(client->events.filter(QStringLiteral("drag")), QStringList({event}));
    if (cancel) {
        QVERIFY(!enter.isAccepted());
    }
    close(client);
}

void TestClientImpl::testScreenshotOfPage()
{
    m_server.setPage(QStringLiteral("/shown"),
        "<html><body style='margin: 0; background: #2a7ab0'>"
        "<h1 style='color: white; font: bold 40px sans-serif; margin: 40px'>Tavora</h1></body></html>");
    const auto client = open(m_server.url(QStringLiteral("/shown")));
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QWidget* view = viewOf(client->browsers[0]);
    QVERIFY(view);
    QImage shot;
    // The window is grabbed again until a pixel near the bottom-right corner, away from the
    // heading, has the page's background color, which shows the page has been painted.
    QVERIFY(QTest::qWaitFor([&]() {
        shot = m_window.grab().toImage();
        return shot.pixelColor(kWindowWidth - 20, kWindowHeight - 20) == QColor(0x2a, 0x7a, 0xb0);
    }));
    // mkpath creates the artifact directory if it is missing, so the save can succeed.
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACT_DIR));
    QVERIFY(shot.save(QStringLiteral(TAV_TEST_ARTIFACT_DIR "/cefview-page.png")));
    close(client);
}

// QTEST_MAIN creates the QApplication that widgets and the engine's views need, while the settings
// and app tests run without one.
QTEST_MAIN(TestClientImpl)
#include "TestClientImpl.moc"
