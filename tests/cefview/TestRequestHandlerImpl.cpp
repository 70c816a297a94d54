// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <cstring>
#include <mutex>

#include <QApplication>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QWebFrame>
#include <QWebView>

#include "cefview/CefviewModule.h"
#include "cefview/PageWindow.h"
#include "cefview/RecordingHostClient.h"
#include "support/TestHttpServer.h"
#include "support/TestServerThread.h"
#include "support/wba/FakeHostApp.h"
#include "wba/Browser.h"
#include "wba/Callback.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/Request.h"
#include "wba/RequestHandler.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"

namespace
{

/** Serves one text body, or sends the page elsewhere. */
class TextHandler : public WBA::ResourceHandler
{
public:
    // An empty redirect means the handler serves Body. A non-empty one is handed back from
    // GetResponseHeaders as the target to go to.
    explicit TextHandler(std::wstring redirect = std::wstring())
        : m_redirect(std::move(redirect))
    {
    }

    void Cancel() override
    {
    }
    // Reports status 200, text/plain and the length of Body without its terminator, which is 29
    // bytes.
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& length, std::wstring& redirect) override
    {
        redirect = m_redirect;
        response->SetStatus(200);
        response->SetMimeType(L"text/plain");
        length = static_cast<std::int64_t>(std::strlen(Body));
    }
    // Continues at once, because the response is ready without any waiting.
    WBA::ResourceResult ProcessRequest(std::shared_ptr<WBA::Request>, std::shared_ptr<WBA::Callback> callback) override
    {
        callback->Continue();
        return WBA::ResourceResult::Handled;
    }
    // Copies from where the last read stopped, up to bytesToRead bytes. With 29 bytes and reads of
    // 16, the calls give 16, then 13, then 0. The read that gives 0 returns false and ends the
    // body.
    bool ReadResponse(
        void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback>) override
    {
        bytesRead = std::min(bytesToRead, static_cast<std::int32_t>(std::strlen(Body)) - m_offset);
        std::memcpy(buffer, Body + m_offset, static_cast<std::size_t>(bytesRead));
        m_offset += bytesRead;
        return bytesRead > 0;
    }

    static constexpr char Body[] = "served by the request handler";

private:
    std::wstring m_redirect;
    int m_offset = 0;
};

/** Vetoes "/blocked" navigations and "/vetoed" requests, serves "/served"; notes its threads. */
class HostRequestHandler : public WBA::RequestHandler
{
public:
    // Must run on the UI thread. Returning true vetoes the navigation, which happens only for a
    // frame whose URL ends in "/blocked".
    bool OnBeforeBrowse(std::shared_ptr<WBA::Browser>, std::shared_ptr<WBA::Frame> frame,
        std::shared_ptr<WBA::Request> request) override
    {
        note(true);
        const bool blocked = frame && QString::fromStdWString(request->GetUrl()).endsWith(QLatin1String("/blocked"));
        blockedNavigations += blocked ? 1 : 0;
        return blocked;
    }
    // Must run off the UI thread. Returning true for "/vetoed" cancels that request.
    bool OnBeforeResourceLoad(std::shared_ptr<WBA::Request> request) override
    {
        note(false);
        return QString::fromStdWString(request->GetUrl()).endsWith(QLatin1String("/vetoed"));
    }
    // Must run off the UI thread. "/served" gets the text handler. Any URL containing
    // "/redirecting", so "/redirecting-kept" as well, gets a handler that redirects to "/data".
    // Returning null leaves the request to the network.
    std::shared_ptr<WBA::ResourceHandler> GetResourceHandler(std::shared_ptr<WBA::Request> request) override
    {
        note(false);
        const QString url = QString::fromStdWString(request->GetUrl());
        if (url.endsWith(QLatin1String("/served"))) {
            return std::make_shared<TextHandler>();
        }
        if (url.contains(QLatin1String("/redirecting"))) {
            return std::make_shared<TextHandler>(L"/data");
        }
        return nullptr;
    }
    /** Redirects of "/redirecting" go to "/redirected" instead; "/redirecting-kept" keeps its target. */
    void OnResourceRedirect(std::shared_ptr<WBA::Browser> browser, std::shared_ptr<WBA::Frame>,
        const std::wstring& requestUrl, std::wstring& newUrl) override
    {
        note(false);
        // The check uses endsWith, so "/redirecting-kept" keeps "/data" as its target. The
        // replacement works on the whole new URL, and only when a browser is known.
        if (browser && QString::fromStdWString(requestUrl).endsWith(QLatin1String("/redirecting"))) {
            newUrl = QString::fromStdWString(newUrl)
                         .replace(QLatin1String("/data"), QLatin1String("/redirected"))
                         .toStdWString();
        }
    }

    // Counts vetoed navigations. The test polls it to know the veto has happened.
    std::atomic<int> blockedNavigations {0};
    // Guards wrongThread, which note writes from several threads and cleanupTestCase reads.
    std::mutex mutex;
    /** Calls that came on a thread other than the one their kind belongs on. */
    int wrongThread = 0;

private:
    // Compares the calling thread with the application's thread. It counts a call whenever the
    // result differs from where that kind of call is expected.
    void note(bool uiThread)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if ((QThread::currentThread() == qApp->thread()) != uiThread) {
            ++wrongThread;
        }
    }
};

} // namespace

/** A host's request handler under cefview: navigation veto, resource veto and its own resource handlers. */
class TestRequestHandlerImpl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testRequests_data();
    void testRequests();
    void testBlockedNavigationStaysOnPage();
    void testQueryReachesNetwork_data();
    void testQueryReachesNetwork();

private:
    WBA::Entry* m_entry = nullptr;
    bool m_initialized = false;
    TestHttpServer m_server;
    // Answers while the page's synchronous requests hold the test's thread.
    TestServerThread<TestHttpServer> m_threadServer;
    // The client is given only a raw pointer to this handler, so it lives as a member for the
    // whole run.
    HostRequestHandler m_handler;
    std::shared_ptr<RecordingHostClient> m_client;
    PageWindow m_page;
};

void TestRequestHandlerImpl::initTestCase()
{
    QVERIFY(m_server.start());
    // Runs the start on the server's own thread and returns its result, so that thread can answer
    // while the test thread is blocked.
    QVERIFY(m_threadServer.call([](TestHttpServer* server) { return server->start(); }));
    m_server.setPage(QStringLiteral("/page"), "<html><body>page</body></html>");
    m_server.setResponse(QStringLiteral("/data"), {200, "text/plain", "from the network"});
    m_server.setResponse(QStringLiteral("/redirected"), {200, "text/plain", "redirected by the host"});
    // The network also has an answer for "/served", so if the host handler were bypassed, a
    // different body would show.
    m_server.setResponse(QStringLiteral("/served"), {200, "text/plain", "the network must not see this"});
    m_entry = CefviewModule::entry();
    QVERIFY(m_entry);
    m_initialized = m_entry->Initialize(
        m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), std::make_shared<FakeHostApp>());
    QVERIFY(m_initialized);
    m_client = std::make_shared<RecordingHostClient>();
    // Hooks the host's handler in before the page opens, so every request of the page passes
    // through it.
    m_client->requestHandler = &m_handler;
    QVERIFY(m_page.open(*m_entry, m_client, m_server.url(QStringLiteral("/page"))));
}

void TestRequestHandlerImpl::cleanupTestCase()
{
    if (m_initialized) {
        // The thread check runs after Shutdown, so that callbacks arriving up to shutdown are
        // counted too.
        m_entry->Shutdown();
    }
    std::lock_guard<std::mutex> lock(m_handler.mutex);
    QCOMPARE(m_handler.wrongThread, 0);
}

void TestRequestHandlerImpl::testRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addRow("left to the network") << "/data" << 200 << "from the network";
    QTest::addRow("served by the host") << "/served" << 200 << TextHandler::Body;
    // A vetoed request shows status 0 with an empty body.
    QTest::addRow("vetoed by the host") << "/vetoed" << 0 << "";
    QTest::addRow("redirect changed by the host") << "/redirecting" << 200 << "redirected by the host";
    QTest::addRow("redirect kept by the host") << "/redirecting-kept" << 200 << "from the network";
}

void TestRequestHandlerImpl::testRequests()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, body);
    // Takes the server's request count before sending, so only this row's requests are counted.
    const int before = m_server.requests().size();
    // Has the page send the request and returns its status and body as JSON.
    const QJsonObject result = m_page.send(QStringLiteral("GET"), m_server.url(path).toString());
    QCOMPARE(result.value("status").toInt(), status);
    QCOMPARE(result.value("body").toString(), body);
    // Only what the host left alone reached the server.
    QCOMPARE(m_server.requests().size() - before, status == 200 && body != QLatin1String(TextHandler::Body) ? 1 : 0);
}

void TestRequestHandlerImpl::testBlockedNavigationStaysOnPage()
{
    // Clears events, so the count of "start" below covers only these two loads.
    m_client->events.clear();
    const auto frame = m_client->browsers.front()->GetMainFrame();
    frame->LoadUrl(m_server.url(QStringLiteral("/blocked")).toString().toStdWString());
    // Waits for the veto before the second load, so the two navigations do not overlap.
    QVERIFY(QTest::qWaitFor([&]() { return m_handler.blockedNavigations.load() == 1; }));
    frame->LoadUrl(m_server.url(QStringLiteral("/data")).toString().toStdWString());
    QVERIFY(m_client->waitFor(QStringLiteral("end 200")));
    // Only the second navigation started.
    QCOMPARE(m_client->events.count(QStringLiteral("start")), 1);
    // The vetoed URL never reached the server.
    for (const TestHttpServer::Request& request : m_server.requests()) {
        QVERIFY(!request.target.endsWith("/blocked"));
    }
}

void TestRequestHandlerImpl::testQueryReachesNetwork_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("sync");

    // A null body and an empty body are separate rows, each sent both asynchronously and
    // synchronously.
    QTest::addRow("POST without a body") << "POST" << QString() << false;
    QTest::addRow("POST without a body, synchronous") << "POST" << QString() << true;
    QTest::addRow("POST with an empty body") << "POST" << QStringLiteral("") << false;
    QTest::addRow("POST with an empty body, synchronous") << "POST" << QStringLiteral("") << true;
    QTest::addRow("POST with a body") << "POST" << QStringLiteral("n=1") << false;
    QTest::addRow("POST with a body, synchronous") << "POST" << QStringLiteral("n=1") << true;
    QTest::addRow("GET") << "GET" << QString() << false;
    QTest::addRow("GET, synchronous") << "GET" << QString() << true;
}

void TestRequestHandlerImpl::testQueryReachesNetwork()
{
    QFETCH(QString, method);
    QFETCH(QString, body);
    QFETCH(bool, sync);

    // Sets up the answer and builds the URL on the server's thread. The query carries a parameter
    // with no "=", and it must arrive unchanged.
    const QUrl url = m_threadServer.call([](TestHttpServer* server) {
        server->setResponse(QStringLiteral("/mark"), {200, "text/plain", "marked"});
        return server->url(QStringLiteral("/mark?a=2&n50000"));
    });
    const int before = m_threadServer.call([](TestHttpServer* server) { return server->requests().size(); });
    // The server is of another origin; what it received is what counts, not what the page may read.
    QVERIFY(!m_page.send(method, url.toString(), body, QString(), sync).isEmpty());
    const QList<TestHttpServer::Request> requests
        = m_threadServer.call([](TestHttpServer* server) { return server->requests(); });
    // Exactly one new request must arrive, with the same method, the full target including its
    // query and the same body bytes. Null and empty bodies both compare as an empty QByteArray.
    QCOMPARE(requests.size(), before + 1);
    QCOMPARE(requests.last().method, method.toLatin1());
    QCOMPARE(requests.last().target, QByteArray("/mark?a=2&n50000"));
    QCOMPARE(requests.last().body, body.toUtf8());
}

QTEST_MAIN(TestRequestHandlerImpl)
#include "TestRequestHandlerImpl.moc"
