// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QWidget>
#include <QtTest>

#include "cefview/RecordingHostClient.h"
#include "ieview/host/kesWbaBrowserHostImpl.h"
#include "ieview/kesWbaEntryImpl.h"
#include "ieview/setup/kesWbaSettingsImpl.h"
#include "support/TestHttpServer.h"
#include "support/TestVirtualSlot.h"
#include "support/wba/FakeHostApp.h"
#include "support/wba/FakeJsObject.h"
#include "wba/Browser.h"
#include "wba/BrowserHost.h"
#include "wba/Frame.h"
#include "wba/JScript.h"
#include "wba/JsFunctionCallback.h"
#include "wba/JsValue.h"
#include "wba/JsVariant.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/RequestHandler.h"
#include "wba/WindowHandle.h"
#include "wba/WindowInfo.h"
#include "wba/WindowRect.h"
#include "wba/kesWbaIeBrowser.h"
#include "webcontrol/WindowTypes.h"

namespace
{
/** Records what the browser asks before navigations and requests, and vetoes as told. */
class RecordingRequestHandler : public WBA::RequestHandler
{
public:
    // Logs each navigation as "browse <url> <method> body|nobody main|sub" and returns true to
    // cancel it. Tests compare these strings exactly, so this format is part of their
    // expectations.
    bool OnBeforeBrowse(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame> frame,
        std::shared_ptr<WBA::Request> request) override
    {
        const QString url = QString::fromStdWString(request->GetUrl());
        calls << QStringLiteral("browse %1 %2 %3 %4")
                     .arg(url, QString::fromStdWString(request->GetMethod()))
                     .arg(request->GetPostData() ? QStringLiteral("body") : QStringLiteral("nobody"))
                     .arg(frame->IsMain() ? QStringLiteral("main") : QStringLiteral("sub"));
        (frame->IsMain() ? mainBrowsers : subBrowsers).push_back(browser);
        // True cancels the navigation. The default vetoBrowse text appears in no test URL, so
        // nothing is cancelled unless a test sets it.
        return url.contains(vetoBrowse);
    }
    // Logs "resource <url>" and lets the request go on by returning false.
    // testVetoStopsResourceHook relies on a cancelled navigation never reaching this hook.
    bool OnBeforeResourceLoad(std::shared_ptr<WBA::Request> request) override
    {
        calls << QStringLiteral("resource %1").arg(QString::fromStdWString(request->GetUrl()));
        return false;
    }
    std::shared_ptr<WBA::ResourceHandler> GetResourceHandler(std::shared_ptr<WBA::Request>) override
    {
        return nullptr;
    }
    void OnResourceRedirect(
        std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame>, const std::wstring&, std::wstring&) override
    {
    }

    // Every call in arrival order; init replaces the whole handler, so each test starts with an
    // empty log.
    QStringList calls;
    QString vetoBrowse = QStringLiteral("never-matches");
    std::vector<std::shared_ptr<WBA::Browser>> mainBrowsers;
    std::vector<std::shared_ptr<WBA::Browser>> subBrowsers;
};

/** Keeps the outcome of one script call. */
class RecordingResult : public WBA::JsFunctionCallback
{
public:
    // Overwrites the fields with the latest call and counts the calls. Tests can then check for
    // exactly one delivery and that the path, function and user token come back unchanged.
    void OnResult(const std::wstring& objectPath, const std::wstring& functionName, bool success,
        const WBA::JsValue& result, const void* userToken) override
    {
        ++calls;
        path = objectPath;
        function = functionName;
        succeeded = success;
        value = result;
        token = userToken;
    }
    int calls = 0;
    std::wstring path;
    std::wstring function;
    bool succeeded = false;
    WBA::JsValue value;
    const void* token = nullptr;
};

// Turns a JsValue into one "type:value" string so a data row can hold the expected result as text.
// For example, Int 4 gives "int:4" and String "inner" gives "string:inner"; unlisted types give
// "other".
QString textOf(const WBA::JsValue& value)
{
    switch (value.type) {
    case WBA::JsValueType::Int:
        return QStringLiteral("int:%1").arg(value.value.intValue);
    case WBA::JsValueType::Double:
        return QStringLiteral("double:%1").arg(value.value.doubleValue);
    case WBA::JsValueType::String:
        return QStringLiteral("string:%1").arg(QString::fromStdWString(value.stringValue));
    case WBA::JsValueType::Bool:
        return QStringLiteral("bool:%1").arg(value.value.boolValue);
    // Failed calls and object results both come back as Empty in testExecuteJsFunction, so both
    // render as "empty".
    case WBA::JsValueType::Empty:
        return QStringLiteral("empty");
    default:
        return QStringLiteral("other");
    }
}

/** A host object with the function "ping" that counts every time a script reaches it. */
class RecordingExternal : public FakeJsObject
{
public:
    // Offers "ping" as its only member, so a page holding this object as window.external could
    // call host.ping().
    void GetMembers(std::map<std::wstring, WBA::JsMemberKind>& members) override
    {
        members[L"ping"] = WBA::JsMemberKind::Function;
    }
    // Any call counts as reached, whatever its name or arguments, and answers "pong".
    // testExternalObjectNotExposed needs reached to stay 0.
    bool CallFunction(const std::wstring&, const std::vector<WBA::JsVariant>&, WBA::JsVariant& result) override
    {
        ++reached;
        result.value.SetString(L"pong");
        return true;
    }
    // Property reads count as reached too, and report failure.
    bool GetProperty(const std::wstring&, WBA::JsVariant&) override
    {
        ++reached;
        return false;
    }

    int reached = 0;
};

// Counts served requests whose target equals the given one exactly. For example, two "/popup"
// requests among three gives 2. Tests use it to tell a navigation that reached the server from one
// that was cancelled or vetoed.
int countOf(const QList<TestHttpServer::Request>& requests, const QByteArray& target)
{
    int count = 0;
    for (const TestHttpServer::Request& request : requests) {
        count += request.target == target ? 1 : 0;
    }
    return count;
}
} // namespace

// m_entry and m_app live for the whole run, set up in initTestCase. The parent window, server,
// clients and handler are rebuilt by init and torn down by cleanup for each test function and each
// data row.
class TestkesWbaBrowserHostImpl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void testNoFirstNavigationForBlankUrl_data();
    void testNoFirstNavigationForBlankUrl();
    void testFirstNavigationToUrl();
    void testForeignWindowInfoRefused();
    void testVetoStopsResourceHook();
    void testPostNavigationSeenAsGet();
    void testLoadEndAlways200();
    void testWindowClosing_data();
    void testWindowClosing();
    void testCloseBrowser_data();
    void testCloseBrowser();
    void testCloseBrowserTwice();
    void testIsSameForMainAndSubFrames();
    void testPopupLoadedOnce_data();
    void testPopupLoadedOnce();
    void testPopupCancelled();
    void testExternalObjectNotExposed_data();
    void testExternalObjectNotExposed();
    void testFrameUrlAndSilent();
    void testSilentIsTheFirstOperationOfTheIeExtension();
    void testContextMenuThroughHostsHandler();
    void testBackAndForwardState();
    void testNavigateErrorReported();
    void testFocusGoesToServerWindow();
    void testExecuteJsFunction_data();
    void testExecuteJsFunction();
    void testExecuteJsFunctionWithoutDocument();

private:
    bool createBrowser(const QString& url);
    std::shared_ptr<WBA::Browser> browser() const;
    bool load(const QString& url);
    bool waitForEnd(RecordingHostClient& client, int count) const;

    // Every window handle, rect, window info, request, post data and browser in these tests comes
    // from this entry.
    kesWbaEntryImpl m_entry;
    std::shared_ptr<FakeHostApp> m_app;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<TestHttpServer> m_server;
    std::shared_ptr<RecordingHostClient> m_client;
    // Receives the popups opened by m_client's browser; init links it through
    // m_client->popupClient.
    std::shared_ptr<RecordingHostClient> m_popupClient;
    // Held by value and given to m_client by address, so m_client must not outlive it.
    RecordingRequestHandler m_requests;
};

// The proxy mode is set on the fake app before the app is passed to Initialize. If Initialize
// fails, QVERIFY stops every test.
void TestkesWbaBrowserHostImpl::initTestCase()
{
    m_app = std::make_shared<FakeHostApp>();
    m_app->proxyMode = WBA::ProxyMode::Direct;
    QVERIFY(m_entry.Initialize(m_entry.CreateMainArgs(nullptr), m_entry.CreateSettings(), m_app));
}

void TestkesWbaBrowserHostImpl::init()
{
    // The parent is shown and exposed before any browser is created, because createBrowser embeds
    // each browser in the parent's native window.
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(640, 480);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
    // A new server for each test keeps pages and request logs from leaking into the next test.
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
    // Assigning in place keeps the address that m_client->requestHandler receives valid. It also
    // clears calls, vetoBrowse and the recorded browsers.
    m_requests = RecordingRequestHandler();
    m_client = std::make_shared<RecordingHostClient>();
    m_client->requestHandler = &m_requests;
    m_popupClient = std::make_shared<RecordingHostClient>();
    m_client->popupClient = m_popupClient;
}

void TestkesWbaBrowserHostImpl::cleanup()
{
    // Force-closes every browser either client still holds. GetHost is null for a browser that has
    // already closed, as testWindowClosing checks, so those browsers are skipped.
    for (const auto& client : {m_client, m_popupClient}) {
        for (const auto& living : client->browsers) {
            if (const auto host = living->GetHost()) {
                host->CloseBrowser(true);
            }
        }
        client->browsers.clear();
        client->loadedBrowser.reset();
    }
    // Recorded browsers are dropped with the clients so that no shared_ptr keeps a browser alive
    // after the test.
    m_requests.mainBrowsers.clear();
    m_requests.subBrowsers.clear();
    m_client.reset();
    m_popupClient.reset();
    // The server and parent window go last, after every browser has been closed.
    m_server.reset();
    m_parent.reset();
    // Windows and pages go from the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Creates a browser for m_client in a child window that fills the 640x480 parent. An empty url is
// allowed, and the blank-URL tests show it starts no navigation of its own.
bool TestkesWbaBrowserHostImpl::createBrowser(const QString& url)
{
    const auto handle = m_entry.CreateWindowHandle();
    handle->SetHandle(static_cast<WBA::NativeWindow>(m_parent->winId()));
    const auto rect = m_entry.CreateWindowRect();
    rect->Set(0, 0, 640, 480);
    const auto info = m_entry.CreateWindowInfo();
    info->SetAsChild(handle, rect);
    return m_entry.CreateBrowser(info, m_client, url.toStdWString(), m_entry.CreateBrowserSettings());
}

std::shared_ptr<WBA::Browser> TestkesWbaBrowserHostImpl::browser() const
{
    // The first browser m_client recorded, or nullptr if none has been reported yet.
    return m_client->browsers.empty() ? nullptr : m_client->browsers.front();
}

// Counts the "end 200" events before loading and waits for one more, so tests can load page after
// page. For example, with 2 ends already logged it waits for 3. Needs a created browser.
bool TestkesWbaBrowserHostImpl::load(const QString& url)
{
    const int ends = m_client->events.count(QStringLiteral("end 200"));
    browser()->GetMainFrame()->LoadUrl(url.toStdWString());
    return waitForEnd(*m_client, ends + 1);
}

bool TestkesWbaBrowserHostImpl::waitForEnd(RecordingHostClient& client, int count) const
{
    // Polls for up to 20000 ms and returns false on timeout. Load ends are always logged as "end
    // 200", even for a 404 page (see testLoadEndAlways200).
    return QTest::qWaitFor([&]() { return client.events.count(QStringLiteral("end 200")) >= count; }, 20000);
}

// Rows give an empty URL and about:blank; neither may navigate by itself.
void TestkesWbaBrowserHostImpl::testNoFirstNavigationForBlankUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addRow("empty") << QString();
    QTest::addRow("about:blank") << QStringLiteral("about:blank");
}

void TestkesWbaBrowserHostImpl::testNoFirstNavigationForBlankUrl()
{
    QFETCH(QString, url);
    m_server->setPage("/page", "<html><body>page</body></html>");
    QVERIFY(createBrowser(url));
    // Reported before CreateBrowser returned.
    QCOMPARE(m_client->events, QStringList {QStringLiteral("created")});
    // The first browse call must be for the page the test loads, so the blank URL produced none.
    QVERIFY(load(m_server->url("/page").toString()));
    // The page the host loaded is the browser's first navigation.
    QCOMPARE(
        m_requests.calls.first(), QStringLiteral("browse %1 GET nobody main").arg(m_server->url("/page").toString()));
    QCOMPARE(m_client->events.join(QLatin1Char(',')), QStringLiteral("created,start,end 200"));
}

void TestkesWbaBrowserHostImpl::testFirstNavigationToUrl()
{
    m_server->setPage("/first", "<html><body>first</body></html>");
    QVERIFY(createBrowser(m_server->url("/first").toString()));
    QVERIFY(waitForEnd(*m_client, 1));
    // Exactly one request for /first reached the server.
    QCOMPARE(countOf(m_server->requests(), "/first"), 1);
    // The first navigation started before the events were connected: the host saw only its load.
    QVERIFY(m_requests.calls.isEmpty());
}

void TestkesWbaBrowserHostImpl::testForeignWindowInfoRefused()
{
    // A WindowInfo not made by m_entry must be refused, even though it claims to be valid, and no
    // event may be logged.
    class ForeignInfo : public WBA::WindowInfo
    {
    public:
        void SetAsChild(std::shared_ptr<WBA::WindowHandle>, std::shared_ptr<WBA::WindowRect>) override
        {
        }
        bool IsValid() override
        {
            return true;
        }
    };
    QVERIFY(!m_entry.CreateBrowser(std::make_shared<ForeignInfo>(), m_client, L"", nullptr));
    QVERIFY(m_client->events.isEmpty());
}

void TestkesWbaBrowserHostImpl::testVetoStopsResourceHook()
{
    m_server->setPage("/vetoed", "<html><body>no</body></html>");
    m_server->setPage("/allowed", "<html><body>yes</body></html>");
    // Only navigations whose URL contains "/vetoed" are cancelled.
    m_requests.vetoBrowse = QStringLiteral("/vetoed");
    QVERIFY(createBrowser(QString()));
    // Started without waiting: once cancelled it never ends, so the next load's wait counts only
    // the end of "/allowed".
    browser()->GetMainFrame()->LoadUrl(m_server->url("/vetoed").toString().toStdWString());
    QVERIFY(load(m_server->url("/allowed").toString()));
    const QString vetoed = m_server->url("/vetoed").toString();
    const QString allowed = m_server->url("/allowed").toString();
    // The cancelled URL gets a browse call but no resource call and no server request; the allowed
    // one gets both.
    QCOMPARE(m_requests.calls,
        (QStringList {QStringLiteral("browse %1 GET nobody main").arg(vetoed),
            QStringLiteral("browse %1 GET nobody main").arg(allowed), QStringLiteral("resource %1").arg(allowed)}));
    QCOMPARE(countOf(m_server->requests(), "/vetoed"), 0);
}

void TestkesWbaBrowserHostImpl::testPostNavigationSeenAsGet()
{
    m_server->setPage("/form", "<html><body>posted</body></html>");
    QVERIFY(createBrowser(QString()));
    const auto request = m_entry.CreateRequest();
    request->SetUrl(m_server->url("/form").toString().toStdWString());
    request->SetMethod(L"POST");
    const auto body = m_entry.CreatePostData();
    // 10 is the length of "name=value".
    body->SetBytes("name=value", 10);
    request->SetPostData(body);
    browser()->GetMainFrame()->LoadRequest(request);
    QVERIFY(waitForEnd(*m_client, 1));
    // The handler sees GET with no body, while the server receives the real POST with its body and
    // form content type.
    QCOMPARE(
        m_requests.calls.first(), QStringLiteral("browse %1 GET nobody main").arg(m_server->url("/form").toString()));
    const QList<TestHttpServer::Request> served = m_server->requests();
    QCOMPARE(served.size(), 1);
    QCOMPARE(served.first().method, QByteArray("POST"));
    QCOMPARE(served.first().body, QByteArray("name=value"));
    QCOMPARE(served.first().headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
}

// The server answers 404, yet load still returns true, which needs an "end 200" event.
void TestkesWbaBrowserHostImpl::testLoadEndAlways200()
{
    TestHttpServer::Response missing;
    missing.status = 404;
    missing.body = "<html><body>not here</body></html>";
    m_server->setResponse("/missing", missing);
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/missing").toString()));
    QVERIFY(!m_client->events.contains(QStringLiteral("end 404")));
}

void TestkesWbaBrowserHostImpl::testWindowClosing_data()
{
    QTest::addColumn<bool>("doClose");
    QTest::addRow("host closes by its own means") << true;
    QTest::addRow("the window closes") << false;
}

void TestkesWbaBrowserHostImpl::testWindowClosing()
{
    QFETCH(bool, doClose);
    // true: the client says it will close the browser by its own means; false: the adapter closes
    // it.
    m_client->doCloseAnswer = doClose;
    m_server->setPage("/close", "<html><body><script>function bye() { window.close(); }</script></body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/close").toString()));
    // Taken before closing, so the native window can be checked afterwards.
    const HWND window = browser()->GetHost()->GetWindowHandle()->GetHandle();
    QVERIFY(window != 0);
    auto result = std::make_shared<RecordingResult>();
    // The page's bye() calls window.close(), which must reach the client as the doClose question.
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"", L"bye", nullptr, result, nullptr));
    QVERIFY(m_client->waitFor(QStringLiteral("doClose")));
    // When the client takes over the close, the window and host must still be alive 200 ms later,
    // with no "closed" event.
    if (doClose) {
        QTest::qWait(200);
        QVERIFY(!m_client->events.contains(QStringLiteral("closed")));
        QVERIFY(IsWindow(window));
        QVERIFY(browser()->GetHost());
    } else {
        // The host learns that the browser ended, so it does not keep a dead one.
        QVERIFY(m_client->waitFor(QStringLiteral("closed")));
        // The browser object itself stays in client->browsers, but it has neither a host nor a
        // main frame.
        QVERIFY(!browser()->GetHost());
        QCOMPARE(browser()->GetMainFrame(), nullptr);
    }
}

// A forced close logs "closed" even when the client answers that it would close the browser
// itself; only an unforced close respects that answer.
void TestkesWbaBrowserHostImpl::testCloseBrowser_data()
{
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("doClose");
    QTest::addColumn<QStringList>("events");
    QTest::addRow("asked, host closes itself") << false << true << QStringList {"created", "doClose"};
    QTest::addRow("asked, adapter closes") << false << false << QStringList {"created", "doClose", "closed"};
    QTest::addRow("forced, host would close itself") << true << true << QStringList {"created", "doClose", "closed"};
}

void TestkesWbaBrowserHostImpl::testCloseBrowser()
{
    QFETCH(bool, force);
    QFETCH(bool, doClose);
    QFETCH(QStringList, events);
    m_client->doCloseAnswer = doClose;
    QVERIFY(createBrowser(QString()));
    const std::shared_ptr<WBA::BrowserHost> host = browser()->GetHost();
    // Events are compared right after CloseBrowser returns, so doClose and closed must be reported
    // before it returns.
    host->CloseBrowser(force);
    QCOMPARE(m_client->events, events);
    // The host is null exactly in the rows that log "closed".
    QCOMPARE(browser()->GetHost() == nullptr, events.contains(QStringLiteral("closed")));
}

void TestkesWbaBrowserHostImpl::testCloseBrowserTwice()
{
    QVERIFY(createBrowser(QString()));
    const std::shared_ptr<WBA::BrowserHost> host = browser()->GetHost();
    const HWND window = host->GetWindowHandle()->GetHandle();
    // Only the first close counts: the later two, forced or not, add no doClose or closed.
    // Afterwards the host's window handle reads 0 while the saved one was nonzero.
    host->CloseBrowser(true);
    host->CloseBrowser(true);
    host->CloseBrowser(false);
    QCOMPARE(m_client->events, (QStringList {"created", "doClose", "closed"}));
    QCOMPARE(host->GetWindowHandle()->GetHandle(), WBA::NativeWindow(0));
    QVERIFY(window != 0);
}

void TestkesWbaBrowserHostImpl::testIsSameForMainAndSubFrames()
{
    m_server->setPage("/inner", "<html><body>inner</body></html>");
    m_server->setPage("/outer", "<html><body><iframe src=\"/inner\"></iframe></body></html>");
    m_server->setPage("/second", "<html><body>second</body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/outer").toString()));
    QVERIFY(load(m_server->url("/second").toString()));
    // Two loads give two main-frame browse calls; the iframe on /outer gives one sub-frame call.
    QCOMPARE(m_requests.mainBrowsers.size(), std::size_t(2));
    QCOMPARE(m_requests.subBrowsers.size(), std::size_t(1));
    // Main-frame browsers from different navigations match each other and the created browser. A
    // sub-frame browser matches neither, whichever side asks.
    QVERIFY(m_requests.mainBrowsers[0]->IsSame(m_requests.mainBrowsers[1]));
    QVERIFY(m_requests.mainBrowsers[0]->IsSame(browser()));
    QVERIFY(!m_requests.subBrowsers[0]->IsSame(browser()));
    QVERIFY(!browser()->IsSame(m_requests.subBrowsers[0]));
    // A sub-frame's browser leads to the main frame of its top-level browser.
    QVERIFY(m_requests.subBrowsers[0]->GetMainFrame()->IsMain());
    // The URL follows the top-level browser to /second, although the iframe was loaded from
    // /outer.
    QCOMPARE(m_requests.subBrowsers[0]->GetMainFrame()->GetUrl(), m_server->url("/second").toString().toStdWString());
}

void TestkesWbaBrowserHostImpl::testPopupLoadedOnce_data()
{
    // Each row opens /popup in a new window, by window.open (GET) or by posting a form to target
    // _blank (POST). method is what the server must see.
    QTest::addColumn<QByteArray>("opener");
    QTest::addColumn<QByteArray>("method");
    QTest::addRow("window.open") << QByteArray("<html><body><script>function go() { window.open('/popup'); }"
                                               "</script></body></html>")
                                 << QByteArray("GET");
    QTest::addRow("form posted into a new window") << QByteArray(
        "<html><body><form id=f method=post action=/popup target=_blank>"
        "<input name=a value=1></form><script>function go() { document.getElementById('f').submit(); }"
        "</script></body></html>") << QByteArray("POST");
}

void TestkesWbaBrowserHostImpl::testPopupLoadedOnce()
{
    QFETCH(QByteArray, opener);
    QFETCH(QByteArray, method);
    m_server->setPage("/opener", opener);
    m_server->setPage("/popup", "<html><body>popup</body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/opener").toString()));
    // go() runs with no arguments, callback or token.
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"", L"go", nullptr, nullptr, nullptr));
    QVERIFY(waitForEnd(*m_popupClient, 1));
    // The opener's client logs exactly one "popup <url> " event; the trailing space is part of the
    // recorded text.
    QCOMPARE(m_client->events.filter(QStringLiteral("popup")),
        QStringList {QStringLiteral("popup %1 ").arg(m_server->url("/popup").toString())});
    QCOMPARE(m_popupClient->events.first(), QStringLiteral("created"));
    // Give a second load, if there were one, the time to arrive.
    QTest::qWait(300);
    // One request for /popup, with the row's method, shows the popup was not loaded a second time.
    QCOMPARE(countOf(m_server->requests(), "/popup"), 1);
    for (const TestHttpServer::Request& request : m_server->requests()) {
        if (request.target == "/popup") {
            QCOMPARE(request.method, method);
        }
    }
    // The popup client holds one browser, showing /popup.
    QCOMPARE(m_popupClient->browsers.size(), std::size_t(1));
    QCOMPARE(
        m_popupClient->browsers.front()->GetMainFrame()->GetUrl(), m_server->url("/popup").toString().toStdWString());
}

void TestkesWbaBrowserHostImpl::testPopupCancelled()
{
    // The client refuses popups. It is still asked, as the "popup" event shows, but no browser is
    // created and /popup is never requested.
    m_client->cancelPopups = true;
    m_server->setPage("/opener", "<html><body><script>function go() { window.open('/popup'); }</script></body></html>");
    m_server->setPage("/popup", "<html><body>popup</body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/opener").toString()));
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"", L"go", nullptr, nullptr, nullptr));
    QVERIFY(m_client->waitFor(QStringLiteral("popup %1 ").arg(m_server->url("/popup").toString())));
    // Time for a popup that was wrongly created to show up in the popup client or in the server
    // log.
    QTest::qWait(200);
    QVERIFY(m_popupClient->events.isEmpty());
    QCOMPARE(countOf(m_server->requests(), "/popup"), 0);
}

void TestkesWbaBrowserHostImpl::testExternalObjectNotExposed_data()
{
    QTest::addColumn<bool>("fromApp");
    QTest::addRow("set on the browser's host") << false;
    QTest::addRow("given by the application") << true;
}

void TestkesWbaBrowserHostImpl::testExternalObjectNotExposed()
{
    QFETCH(bool, fromApp);
    // A host object with one function, which a page that had it as "external" could call.
    const auto external = std::make_shared<RecordingExternal>();
    // One row lets the application supply the object; the other offers it through the browser
    // host.
    if (fromApp) {
        m_app->externalObject = external;
    }
    QVERIFY(createBrowser(QString()));
    // The answer says whether pages get it: they do not, as the page below finds.
    QVERIFY(fromApp || !browser()->GetHost()->SetExternalJsObject(external));
    m_server->setPage("/page",
        "<html><body><script>function probe() {"
        "  var host = window.external;"
        "  if (!host) { return 'no external'; }"
        "  try { return 'called: ' + host.ping(1); } catch (e) { return 'not callable'; }"
        "}</script></body></html>");
    QVERIFY(load(m_server->url("/page").toString()));
    auto result = std::make_shared<RecordingResult>();
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"", L"probe", nullptr, result, nullptr));
    QCOMPARE(result->calls, 1);
    QVERIFY(result->succeeded);
    // probe() may answer "no external" or "not callable" but never "called: ...". reached being 0
    // shows no call or property read got through.
    QVERIFY(!textOf(result->value).startsWith(QStringLiteral("string:called")));
    QCOMPARE(external->reached, 0);
    // Cleared so the object does not stay on the shared app for later tests.
    m_app->externalObject = nullptr;
}

void TestkesWbaBrowserHostImpl::testFrameUrlAndSilent()
{
    m_server->setPage("/shown", "<html><body>shown</body></html>");
    QVERIFY(createBrowser(QString()));
    // Before any load, the main frame's URL is empty.
    QCOMPARE(browser()->GetMainFrame()->GetUrl(), std::wstring());
    QVERIFY(load(m_server->url("/shown").toString()));
    QCOMPARE(browser()->GetMainFrame()->GetUrl(), m_server->url("/shown").toString().toStdWString());
    QVERIFY(browser()->GetMainFrame()->IsMain());
    // The created browser must also be a kesWbaIeBrowser. SetSilent is called both ways on a
    // loaded page, and nothing is checked afterwards.
    auto* ieBrowser = dynamic_cast<kesWbaIeBrowser*>(browser().get());
    QVERIFY(ieBrowser);
    ieBrowser->SetSilent(false);
    ieBrowser->SetSilent(true);
}

// slotOf must report slot 0 for SetSilent, so declaring a virtual before it in kesWbaIeBrowser
// breaks this test.
void TestkesWbaBrowserHostImpl::testSilentIsTheFirstOperationOfTheIeExtension()
{
    // tavdesk calls it through the adapter library's vtable: its place is part of the contract.
    QCOMPARE(slotOf(&kesWbaIeBrowser::SetSilent), 0);
}

void TestkesWbaBrowserHostImpl::testContextMenuThroughHostsHandler()
{
    // The input fills the top-left 200x40 and the text sits at y 100. A click at (10,10) hits the
    // input, and one at (300,250) hits neither element.
    m_server->setPage("/menu",
        "<html><body style='margin:0'><input style='position:absolute;left:0;top:0;width:200px;height:40px'>"
        "<p style='position:absolute;left:0;top:100px'>text</p></body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/menu").toString()));
    // Finds the host's widget from its native handle, then searches its children for the native
    // window of class "Internet Explorer_Server".
    QWidget* host = QWidget::find(static_cast<WId>(browser()->GetHost()->GetWindowHandle()->GetHandle()));
    QVERIFY(host);
    QWidget* server = nullptr;
    for (QWidget* child : host->findChildren<QWidget*>()) {
        // GetClassNameW returns 0 on failure, so children without a readable class name are
        // skipped.
        wchar_t name[100] = {};
        if (child->internalWinId() && GetClassNameW(static_cast<HWND>(child->internalWinId()), name, 100) > 0
            && QString::fromWCharArray(name) == QLatin1String("Internet Explorer_Server")) {
            server = child;
        }
    }
    QVERIFY(server);
    // Each event carries the point in the server window's coordinates and in global coordinates.
    for (const QPoint& at : {QPoint(10, 10), QPoint(300, 250)}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, server->mapToGlobal(at));
        QApplication::sendEvent(server, &event);
    }
    // The client's handler answered false both times: no menu showed.
    QCOMPARE(m_client->events.filter(QStringLiteral("menu")), (QStringList {"menu 1", "menu 80000000"}));
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestkesWbaBrowserHostImpl::testBackAndForwardState()
{
    m_server->setPage("/one", "<html><body>one</body></html>");
    m_server->setPage("/two", "<html><body>two</body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/one").toString()));
    QVERIFY(!browser()->CanGoBack());
    QVERIFY(load(m_server->url("/two").toString()));
    QVERIFY(browser()->CanGoBack());
    QVERIFY(!browser()->CanGoForward());
    // Back through the page's history: the sink keeps the states the control reports.
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"history", L"back", nullptr, nullptr, nullptr));
    // Going back is the third load end, after /one and /two.
    QVERIFY(waitForEnd(*m_client, 3));
    QVERIFY(!browser()->CanGoBack());
    QVERIFY(browser()->CanGoForward());
}

void TestkesWbaBrowserHostImpl::testNavigateErrorReported()
{
    // unusedPort gives a port nothing listens on, so the navigation fails instead of ending.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone").arg(TestHttpServer::unusedPort());
    QVERIFY(createBrowser(QString()));
    browser()->GetMainFrame()->LoadUrl(refused.toStdWString());
    // The expected code is formatted as a signed 32-bit number.
    const QString expected = QStringLiteral("error %1 %2").arg(qint32(0x800C0004u)).arg(refused);
    QVERIFY(m_client->waitFor(expected));
    // A failed navigation must never log "end 200".
    QVERIFY(!m_client->events.contains(QStringLiteral("end 200")));
}

void TestkesWbaBrowserHostImpl::testFocusGoesToServerWindow()
{
    QVERIFY(createBrowser(QString()));
    QWidget* host = QWidget::find(static_cast<WId>(browser()->GetHost()->GetWindowHandle()->GetHandle()));
    QVERIFY(host);
    // The host window is told it has the focus (WM_SETFOCUS); its window keeps the focus child
    // for when it is active.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(host, &focusIn);
    // After FocusIn, the parent's focus widget must be the "Internet Explorer_Server" window, not
    // the host window.
    QWidget* focused = m_parent->focusWidget();
    QVERIFY(focused);
    wchar_t name[100] = {};
    GetClassNameW(static_cast<HWND>(focused->internalWinId()), name, 100);
    QCOMPARE(QString::fromWCharArray(name), QStringLiteral("Internet Explorer_Server"));
}

void TestkesWbaBrowserHostImpl::testExecuteJsFunction_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("result");
    // onMessage runs with DesktopAPI as this, giving "api:hello:2". twice with no arguments gives
    // 2*2=4. A path through the number count fails, as do a missing function and a throwing one.
    // An object result succeeds but comes back empty.
    QTest::addRow("method with its object as this") << "DesktopAPI"
                                                    << "onMessage" << true << "string:api:hello:2";
    QTest::addRow("global function") << ""
                                     << "twice" << true << "int:4";
    QTest::addRow("nested path") << "DesktopAPI.inner"
                                 << "name" << true << "string:inner";
    QTest::addRow("path through a number") << "count"
                                           << "f" << false << "empty";
    QTest::addRow("unknown function") << ""
                                      << "missing" << false << "empty";
    QTest::addRow("function that throws") << ""
                                          << "fails" << false << "empty";
    QTest::addRow("object result") << ""
                                   << "makeObject" << true << "empty";
}

void TestkesWbaBrowserHostImpl::testExecuteJsFunction()
{
    QFETCH(QString, path);
    QFETCH(QString, function);
    QFETCH(bool, success);
    QFETCH(QString, result);
    m_server->setPage("/script",
        "<html><body><script>var count = 3;"
        "var DesktopAPI = { tag: 'api', inner: { name: function () { return 'inner'; } },"
        "  onMessage: function (text, n) { return this.tag + ':' + text + ':' + n; } };"
        "function twice(n) { return (n === undefined ? 2 : n) * 2; }"
        "function fails() { throw new Error('no'); }"
        "function makeObject() { return { a: 1 }; }</script></body></html>");
    QVERIFY(createBrowser(QString()));
    QVERIFY(load(m_server->url("/script").toString()));
    std::vector<WBA::JsValue> arguments;
    // Only onMessage gets arguments; the other rows pass an empty vector.
    if (function == QLatin1String("onMessage")) {
        arguments.resize(2);
        arguments[0].SetString(L"hello");
        arguments[1].SetInt(2);
    }
    auto callback = std::make_shared<RecordingResult>();
    // The token's address must come back in the callback unchanged.
    int token = 7;
    QVERIFY(browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(
        path.toStdWString(), function.toStdWString(), &arguments, callback, &token));
    // Delivered before the call returned.
    QCOMPARE(callback->calls, 1);
    QCOMPARE(callback->succeeded, success);
    QCOMPARE(QString::fromStdWString(callback->path), path);
    QCOMPARE(QString::fromStdWString(callback->function), function);
    QCOMPARE(callback->token, static_cast<const void*>(&token));
    QCOMPARE(textOf(callback->value), result);
}

void TestkesWbaBrowserHostImpl::testExecuteJsFunctionWithoutDocument()
{
    QVERIFY(createBrowser(QString()));
    auto callback = std::make_shared<RecordingResult>();
    // With no document loaded, the call returns false and never reaches the callback.
    QVERIFY(!browser()->GetMainFrame()->GetJScript()->ExecuteJsFunction(L"", L"f", nullptr, callback, nullptr));
    QCOMPARE(callback->calls, 0);
}

QTEST_MAIN(TestkesWbaBrowserHostImpl)
#include "TestkesWbaBrowserHostImpl.moc"
