// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include "engine/CefBrowser.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefClient.h"
#include "engine/CefEngineApi.h"
#include "engine/CefFrame.h"
#include "engine/CefLifeSpanHandler.h"
#include "engine/CefLoadHandler.h"
#include "support/TestHttpServer.h"

namespace
{

// Tests the engine library against a local TestHttpServer. initTestCase starts the server and the
// engine, with remote debugging on a free port. Each browser test opens a window through
// openBrowser with a fresh RecordingClient, then waits up to kEventTimeoutMs for an expected event
// line. Slots run in declaration order and depend on it. Pages such as /page and /popup set by
// earlier slots are reused later. testSecondInitializeFails needs the engine running, and
// testShutdownClosesOpenBrowsers stops it, so it must stay last.
constexpr int kEventTimeoutMs = 20000;

// A page that opens a window with the arguments %1 when the user clicks anywhere on it.
const QString kClickToOpen
    = QStringLiteral("<html><body style='margin:0'><button style='position:fixed;left:0;top:0;width:100%;height:100%'"
                     " onclick=\"window.open(%1)\">open</button></body></html>");

/** A client that records the events of its browsers as text lines, on the UI thread. */
class RecordingClient : public CefClient, public CefLifeSpanHandler, public CefLoadHandler
{
public:
    // Lines such as "created 3", "start", "end 200" or "error <code> <url> text"; tests match
    // whole lines.
    QStringList events;
    // Filled by OnAfterCreated; tests read browsers[0] only after waiting for an event that
    // follows creation.
    QList<CefRefPtr<CefBrowser>> browsers;
    // Returned from OnBeforePopup; true cancels the popup.
    bool cancelPopups = false;
    // When set, the popup's events go to this client instead of the opener's.
    CefRefPtr<CefClient> popupClient;

    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override
    {
        return nullptr;
    }
    CefRefPtr<CefDragHandler> GetDragHandler() override
    {
        return nullptr;
    }
    CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() override
    {
        return nullptr;
    }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override
    {
        return this;
    }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override
    {
        return this;
    }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override
    {
        return nullptr;
    }
    bool OnProcessMessageReceived(
        CefRefPtr<CefBrowser>, CefProcessId source, CefRefPtr<CefProcessMessage> message) override
    {
        // Logs the sending process as a number and the message name, and returns true to claim the
        // message.
        events << QStringLiteral("message %1 %2").arg(source).arg(QString::fromStdWString(message->GetName()));
        return true;
    }
    bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& targetUrl,
        const CefString& targetFrameName, cef_window_open_disposition_t, bool, const CefPopupFeatures&, CefWindowInfo&,
        CefRefPtr<CefClient>& client, CefBrowserSettings&, bool*) override
    {
        events << QStringLiteral("popup %1 %2")
                      .arg(QString::fromStdWString(targetUrl), QString::fromStdWString(targetFrameName));
        if (popupClient) {
            client = popupClient;
        }
        // The popup line is logged whether the popup is cancelled or not.
        return cancelPopups;
    }
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override
    {
        // A wrong thread ends the whole run through qFatal, because a QVERIFY here would only
        // return from the callback.
        check(CefCurrentlyOn(TID_UI));
        browsers << browser;
        events << QStringLiteral("created %1").arg(browser->GetIdentifier());
    }
    bool DoClose(CefRefPtr<CefBrowser> browser) override
    {
        events << QStringLiteral("doClose %1").arg(browser->GetIdentifier());
        // Only logs, and returns false so the close proceeds.
        return false;
    }
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override
    {
        events << QStringLiteral("closed %1").arg(browser->GetIdentifier());
    }
    void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override
    {
        // Only main-frame loads are logged, so subframes add no start or end lines to match
        // against.
        if (frame->IsMain()) {
            events << QStringLiteral("start");
        }
    }
    void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int status) override
    {
        if (frame->IsMain()) {
            // The status is the page's HTTP status, or a negative error such as ERR_ABORTED when
            // the load was stopped.
            events << QStringLiteral("end %1").arg(status);
        }
    }
    void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, cef_errorcode_t code, const CefString& text,
        const CefString& url) override
    {
        if (frame->IsMain()) {
            // The message is logged only as "-" or "text", so tests can match an error without its
            // exact wording.
            events << QStringLiteral("error %1 %2 %3")
                          .arg(code)
                          .arg(QString::fromStdWString(url),
                              text.empty() ? QStringLiteral("-") : QStringLiteral("text"));
        }
    }

    bool waitFor(const QString& event)
    {
        // Keeps the event loop running while it polls, for up to kEventTimeoutMs, and returns
        // false on timeout so QVERIFY fails.
        return QTest::qWaitFor([&]() { return events.contains(event); }, kEventTimeoutMs);
    }

private:
    static void check(bool condition)
    {
        if (!condition) {
            qFatal("an engine event came on the wrong thread");
        }
    }
};

// Lets a test post any lambda through CefPostTask; Execute runs it on whichever thread the task
// was posted to.
class FunctionTask : public CefTask
{
public:
    explicit FunctionTask(std::function<void()> work)
        : m_work(std::move(work))
    {
    }
    void Execute() override
    {
        m_work();
    }

private:
    std::function<void()> m_work;
};

} // namespace

/** The engine library on its own: start, threads, browsers and their events, stop. */
class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testVersionInfo_data();
    void testVersionInfo();
    void testTasksRunOnTheirThreads_data();
    void testTasksRunOnTheirThreads();
    void testSecondInitializeFails();
    void testPageLoadEvents();
    void testHttpStatusOfPage();
    void testRefusedPortIsLoadError();
    void testStoppedLoadEndsWithNegativeStatus();
    void testPopupTakesStoredClient();
    void testCancelledPopupOpensNoWindow();
    void testPopupWithoutClickOpensNothing();
    void testBrowserIsChildOfWindow();
    void testBrowserInWindowOfAnotherToolkit();
    void testBrowserEndsWithItsWindow();
    void testRemoteDebuggingOnLoopback();
    void testShutdownClosesOpenBrowsers();

private:
    CefRefPtr<RecordingClient> openBrowser(const QUrl& url, QWidget* parent = nullptr);
    CefRefPtr<RecordingClient> openBrowser(const QUrl& url, WId parent);
    /** A click of the user near the page's top left corner. */
    void clickPage(CefRefPtr<CefBrowser> browser);

    TestHttpServer m_server;
    quint16 m_debugPort = 0;
    bool m_running = false;
};

void TestEngine::initTestCase()
{
    QVERIFY(m_server.start());
    // Before CefInitialize no engine thread takes tasks, so posting must fail.
    QVERIFY(!CefPostTask(TID_UI, new FunctionTask([]() {})));
    CefSettings settings;
    // Kept in m_debugPort for testRemoteDebuggingOnLoopback.
    m_debugPort = TestHttpServer::unusedPort();
    settings.remote_debugging_port = m_debugPort;
    settings.log_severity = LOGSEVERITY_DISABLE;
    // -1 means this is not an engine sub-process, so start-up goes on to CefInitialize.
    QCOMPARE(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), -1);
    QVERIFY(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    m_running = true;
}

void TestEngine::cleanupTestCase()
{
    // Skipped when testShutdownClosesOpenBrowsers has already stopped the engine.
    if (m_running) {
        CefShutdown();
    }
}

void TestEngine::testVersionInfo_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("value");
    QTest::addRow("engine major") << 0 << 3;
    QTest::addRow("web engine build") << 4 << 2704;
    QTest::addRow("engine commit") << 1 << 1434;
    // Entries 6 and -1 are outside the table and read as 0.
    QTest::addRow("out of range") << 6 << 0;
    QTest::addRow("negative") << -1 << 0;
}

void TestEngine::testVersionInfo()
{
    QFETCH(int, entry);
    QFETCH(int, value);
    QCOMPARE(cef_version_info(entry), value);
}

void TestEngine::testTasksRunOnTheirThreads_data()
{
    QTest::addColumn<int>("thread");
    QTest::addColumn<bool>("onGuiThread");
    // UI and renderer tasks run on the Qt GUI thread, and IO tasks run on another thread.
    QTest::addRow("UI") << int(TID_UI) << true;
    QTest::addRow("renderer") << int(TID_RENDERER) << true;
    QTest::addRow("IO") << int(TID_IO) << false;
}

void TestEngine::testTasksRunOnTheirThreads()
{
    QFETCH(int, thread);
    QFETCH(bool, onGuiThread);
    const auto id = static_cast<CefThreadId>(thread);
    // These are atomics because an IO task writes them from another thread while the test reads
    // them.
    std::atomic<int> ran {0};
    std::atomic<bool> currentlyOn {false};
    std::atomic<bool> gui {false};
    QVERIFY(CefPostTask(id, new FunctionTask([&]() {
        currentlyOn = CefCurrentlyOn(id);
        gui = QThread::currentThread() == qApp->thread();
        ++ran;
    })));
    // QTRY_COMPARE keeps the event loop turning while it waits, which UI and renderer tasks need
    // in order to run on this thread.
    QTRY_COMPARE(ran.load(), 1);
    QVERIFY(currentlyOn);
    QCOMPARE(gui.load(), onGuiThread);
    // This is asked from the test's own GUI thread.
    QCOMPARE(CefCurrentlyOn(id), onGuiThread);
    // A null task is refused.
    QVERIFY(!CefPostTask(id, nullptr));
}

void TestEngine::testSecondInitializeFails()
{
    // initTestCase already started the engine, so a second start fails.
    QVERIFY(!CefInitialize(CefMainArgs(), CefSettings(), nullptr, nullptr));
}

CefRefPtr<RecordingClient> TestEngine::openBrowser(const QUrl& url, QWidget* parent)
{
    // No parent passes WId 0.
    return openBrowser(url, parent ? parent->winId() : 0);
}

CefRefPtr<RecordingClient> TestEngine::openBrowser(const QUrl& url, WId parent)
{
    CefRefPtr<RecordingClient> client = new RecordingClient();
    CefWindowInfo info;
    info.style = CefWindowInfo::WindowStyleVisible;
    info.width = 400;
    info.height = 300;
    info.parent_window = parent;
    // Creation finishes later, so callers must wait on the client's events before reading
    // browsers.
    if (!CefBrowserHost::CreateBrowser(info, client, url.toString().toStdWString(), CefBrowserSettings(), nullptr)) {
        return nullptr;
    }
    return client;
}

void TestEngine::testPageLoadEvents()
{
    m_server.setPage(QStringLiteral("/page"), "<html><body><p>engine</p></body></html>");
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/page")));
    QVERIFY(client);
    QVERIFY(client->events.isEmpty()); // made later, on the UI thread
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    // The first three lines must come in this order, and the created line carries the new
    // browser's identifier.
    QCOMPARE(client->events.mid(0, 3),
        QStringList({QStringLiteral("created %1").arg(client->browsers[0]->GetIdentifier()), QStringLiteral("start"),
            QStringLiteral("end 200")}));
    client->browsers[0]->GetHost()->CloseBrowser(true);
    QVERIFY(client->waitFor(QStringLiteral("closed %1").arg(client->browsers[0]->GetIdentifier())));
    // After the closed line the browser object is still held by the client, but it has no main
    // frame.
    QVERIFY(!client->browsers[0]->GetMainFrame());
}

void TestEngine::testHttpStatusOfPage()
{
    TestHttpServer::Response missing;
    missing.status = 404;
    missing.body = "<html><body>gone</body></html>";
    m_server.setResponse(QStringLiteral("/missing"), missing);
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/missing")));
    // The end line carries the page's HTTP status, 404 here, not a load error.
    QVERIFY(client->waitFor(QStringLiteral("end 404")));
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testRefusedPortIsLoadError()
{
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/page").arg(TestHttpServer::unusedPort()));
    CefRefPtr<RecordingClient> client = openBrowser(refused);
    // A refused connection logs ERR_CONNECTION_REFUSED, the URL and a non-empty text, and the next
    // check requires that no end line appears.
    QVERIFY(client->waitFor(QStringLiteral("error %1 %2 text").arg(ERR_CONNECTION_REFUSED).arg(refused.toString())));
    QVERIFY(!client->events.filter(QStringLiteral("end")).size());
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testStoppedLoadEndsWithNegativeStatus()
{
    TestHttpServer::Response slow;
    slow.hold = true;
    // hold keeps /slow.png unanswered, so the page cannot finish loading before window.stop runs
    // after 100 ms.
    m_server.setResponse(QStringLiteral("/slow.png"), slow);
    m_server.setPage(QStringLiteral("/stopping"),
        "<html><body><img src='/slow.png'>"
        "<script>setTimeout(function() { window.stop(); }, 100);</script></body></html>");
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/stopping")));
    // The stopped load ends with ERR_ABORTED as its status and, as the next check requires, with
    // no error line.
    QVERIFY(client->waitFor(QStringLiteral("end %1").arg(ERR_ABORTED)));
    QVERIFY(client->events.filter(QStringLiteral("error")).isEmpty());
    // The held response is let go so it does not stay open into later tests.
    m_server.releaseHeld();
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::clickPage(CefRefPtr<CefBrowser> browser)
{
    // The window handle must be the WId of a QWidget in this process, which becomes the view that
    // receives the click.
    QWidget* view = QWidget::find(static_cast<WId>(browser->GetHost()->GetWindowHandle()));
    QVERIFY(view);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
}

void TestEngine::testPopupTakesStoredClient()
{
    m_server.setPage(QStringLiteral("/popup"), "<html><body>popup</body></html>");
    m_server.setPage(QStringLiteral("/opener"), kClickToOpen.arg(QStringLiteral("'/popup', 'named'")).toUtf8());
    CefRefPtr<RecordingClient> popupClient = new RecordingClient();
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/opener")));
    // Set before the click, so the popup's created, load and close lines are logged on
    // popupClient.
    client->popupClient = popupClient;
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    clickPage(client->browsers[0]);
    QVERIFY(popupClient->waitFor(QStringLiteral("end 200")));
    QVERIFY(client->events.contains(
        QStringLiteral("popup %1 named").arg(m_server.url(QStringLiteral("/popup")).toString())));
    QCOMPARE(popupClient->browsers.size(), 1);
    QVERIFY(popupClient->browsers[0]->IsPopup());
    // The opener's client logs only its own created line, because the popup's went to popupClient.
    QCOMPARE(client->events.filter(QStringLiteral("created")).size(), 1);
    popupClient->browsers[0]->GetHost()->CloseBrowser(true);
    QVERIFY(popupClient->waitFor(QStringLiteral("closed %1").arg(popupClient->browsers[0]->GetIdentifier())));
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testCancelledPopupOpensNoWindow()
{
    m_server.setPage(QStringLiteral("/opener2"), kClickToOpen.arg(QStringLiteral("'/popup'")).toUtf8());
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/opener2")));
    client->cancelPopups = true;
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    clickPage(client->browsers[0]);
    // No frame name was given, so the line ends with a space after the URL.
    QVERIFY(client->waitFor(QStringLiteral("popup %1 ").arg(m_server.url(QStringLiteral("/popup")).toString())));
    // A short pause gives a wrongly opened window time to log created before the count is checked.
    QTest::qWait(200);
    QCOMPARE(client->events.filter(QStringLiteral("created")).size(), 1);
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testPopupWithoutClickOpensNothing()
{
    m_server.setPage(QStringLiteral("/popup"), "<html><body>popup</body></html>");
    // The page calls window.open six times without a click: five times at once, and once from a
    // timer that then sets the hash.
    m_server.setPage(QStringLiteral("/pushy"),
        "<html><body><script>for (var i = 0; i < 5; ++i) { window.open('/popup'); }"
        "setTimeout(function () { window.open('/popup'); location.hash = 'tried'; }, 50);</script></body></html>");
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/pushy")));
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    // Seeing #tried shows the timer's window.open has run, so the checks that follow cover every
    // call.
    QTRY_VERIFY(
        QString::fromStdWString(client->browsers[0]->GetMainFrame()->GetURL()).endsWith(QLatin1String("#tried")));
    QTest::qWait(200);
    QVERIFY(client->events.filter(QStringLiteral("popup")).isEmpty());
    QCOMPARE(client->events.filter(QStringLiteral("created")).size(), 1);
    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testBrowserIsChildOfWindow()
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // This reuses /page set by testPageLoadEvents, and places the view inside window through its
    // winId.
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/page")), &window);
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    const CefWindowHandle handle = client->browsers[0]->GetHost()->GetWindowHandle();
    QWidget* view = QWidget::find(static_cast<WId>(handle));
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &window);
    // The view sits at the top left of its parent, with the 400 by 300 size that openBrowser asks
    // for.
    QCOMPARE(view->geometry(), QRect(0, 0, 400, 300));
    QVERIFY(view->isVisible());
}

void TestEngine::testBrowserInWindowOfAnotherToolkit()
{
    // A native window that is no widget of this process: the view's window goes inside it.
    QWindow native;
    native.resize(500, 400);
    native.show();
    QVERIFY(QTest::qWaitForWindowExposed(&native));
    m_server.setPage(QStringLiteral("/native"), "<html><body>inside</body></html>");
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/native")), native.winId());
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    QWidget* view = QWidget::find(static_cast<WId>(client->browsers[0]->GetHost()->GetWindowHandle()));
    QVERIFY(view);
    // native is no widget, so the link shows only at the QWindow level: the view's window has
    // native as its parent.
    QVERIFY(view->windowHandle()->parent());
    QCOMPARE(view->windowHandle()->parent()->winId(), native.winId());
    client->browsers[0]->GetHost()->CloseBrowser(true);
    QVERIFY(client->waitFor(QStringLiteral("closed %1").arg(client->browsers[0]->GetIdentifier())));
}

void TestEngine::testBrowserEndsWithItsWindow()
{
    auto* window = new QWidget();
    window->resize(300, 200);
    window->show();
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/page")), window);
    QVERIFY(QTest::qWaitFor([&]() { return !client->browsers.isEmpty(); }));
    const int id = client->browsers[0]->GetIdentifier();
    // Deleting the parent ends the browser at once, so the closed line and the empty handle are
    // checked without waiting.
    delete window;
    QVERIFY(client->events.contains(QStringLiteral("closed %1").arg(id)));
    QVERIFY(!client->browsers[0]->GetMainFrame());
    QCOMPARE(client->browsers[0]->GetHost()->GetWindowHandle(), CefWindowHandle(0));
}

void TestEngine::testRemoteDebuggingOnLoopback()
{
    m_server.setPage(QStringLiteral("/inspected"), "<html><head><title>Inspected</title></head></html>");
    CefRefPtr<RecordingClient> client = openBrowser(m_server.url(QStringLiteral("/inspected")));
    QVERIFY(client->waitFor(QStringLiteral("end 200")));
    const int id = client->browsers[0]->GetIdentifier();

    // Sends one raw HTTP/1.1 request to the debugging port on loopback and reads until the server
    // closes the connection or kEventTimeoutMs passes. It gives an empty array if no connection is
    // made within 5 seconds, which fails the startsWith checks.
    const auto get = [this](const QByteArray& path) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_debugPort);
        if (!socket.waitForConnected(5000)) {
            return QByteArray();
        }
        socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray answer;
        (void)QTest::qWaitFor(
            [&]() {
                answer += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            kEventTimeoutMs);
        // Bytes that arrived with the close are read once more after the loop.
        return answer + socket.readAll();
    };
    const QByteArray list = get("/json");
    QVERIFY(list.startsWith("HTTP/1.1 200"));
    QVERIFY(list.contains("Inspected"));
    // The listing carries the page's title and an inspect path built from the browser's
    // identifier.
    QVERIFY(list.contains("/inspect/" + QByteArray::number(id)));
    QVERIFY(get("/inspect/" + QByteArray::number(id)).startsWith("HTTP/1.1 200"));
    // The identifier 99999 must get 404.
    QVERIFY(get("/inspect/99999").startsWith("HTTP/1.1 404"));

    client->browsers[0]->GetHost()->CloseBrowser(true);
}

void TestEngine::testShutdownClosesOpenBrowsers()
{
    CefRefPtr<RecordingClient> first = openBrowser(m_server.url(QStringLiteral("/page")));
    CefRefPtr<RecordingClient> second = openBrowser(m_server.url(QStringLiteral("/page")));
    QVERIFY(first->waitFor(QStringLiteral("end 200")));
    QVERIFY(second->waitFor(QStringLiteral("end 200")));
    // Only first is asked to close, and without force, while second is left open; CefShutdown must
    // still log closed for both before it returns.
    first->browsers[0]->GetHost()->CloseBrowser(false);
    CefShutdown();
    // Cleared so that cleanupTestCase does not shut the engine down a second time.
    m_running = false;
    QVERIFY(first->events.contains(QStringLiteral("closed %1").arg(first->browsers[0]->GetIdentifier())));
    QVERIFY(second->events.contains(QStringLiteral("closed %1").arg(second->browsers[0]->GetIdentifier())));
    // After shutdown, posting is refused and no thread counts as the UI thread, as before
    // initTestCase.
    QVERIFY(!CefPostTask(TID_IO, new FunctionTask([]() {})));
    QVERIFY(!CefCurrentlyOn(TID_UI));
}

// QTEST_MAIN creates a QApplication, which the widget and window tests need.
QTEST_MAIN(TestEngine)
#include "TestEngine.moc"
