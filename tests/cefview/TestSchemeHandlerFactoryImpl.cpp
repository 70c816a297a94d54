// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QWebFrame>
#include <QWebView>

#include "cefview/CefviewModule.h"
#include "cefview/PageWindow.h"
#include "cefview/RecordingHostClient.h"
#include "support/TestHttpServer.h"
#include "support/wba/FakeHostApp.h"
#include "wba/Browser.h"
#include "wba/Callback.h"
#include "wba/Entry.h"
#include "wba/Frame.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"
#include "wba/SchemeHandlerFactory.h"
#include "wba/SchemeInfo.h"

namespace
{

/** What the host's handlers saw, from the IO thread. */
struct Seen
{
    // Guards every field below. record() and init() take it, and tests take it again before
    // reading, because Create runs on the engine's IO thread while tests read on the main thread.
    std::mutex mutex;
    // Every URL passed to Create since the last init(), in arrival order; an empty list proves
    // that no factory was asked.
    QStringList urls;
    // Method and body hold only the latest request, because each record() overwrites them.
    QString method;
    QByteArray body;
    // Counts Create calls by the thread they ran on, compared against qApp's thread; the POST test
    // requires onMainThread to stay 0.
    int offMainThread = 0;
    int onMainThread = 0;

    // Called by TestFactory::Create for every request before it matches a path, so requests that
    // get no handler are listed too.
    void record(const std::shared_ptr<WBA::Request>& request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        (QThread::currentThread() == qApp->thread() ? onMainThread : offMainThread)++;
        urls << QString::fromStdWString(request->GetUrl());
        method = QString::fromStdWString(request->GetMethod());
        // Cleared first so that a request without post data leaves an empty body rather than the
        // previous request's.
        body.clear();
        if (const auto postData = request->GetPostData()) {
            // Sizes the buffer to the reported byte count, then resizes it to the count GetBytes
            // returns; the 7-byte "a=1&b=2" form keeps all 7.
            body.resize(static_cast<int>(postData->GetBytesCount()));
            body.resize(static_cast<int>(postData->GetBytes(static_cast<std::size_t>(body.size()), body.data())));
        }
    }
};

/** Answers with a set status, MIME type and body; or refuses with a set answer. */
/** When a handler says its headers are ready. */
enum class Pace
{
    // ProcessRequest calls Continue before it returns.
    AtOnce,
    // Continue is called from a new std::thread, which the handler's destructor joins.
    FromAnotherThread,
    // Continue is never called, so the request stays open until the page aborts it and the engine
    // calls Cancel.
    Never,
};

// Counts Cancel calls across all handlers. It is never reset, so the abort test compares against a
// value it reads first.
std::atomic<int> s_cancels {0};

// Serves one fixed body: the headers give m_status, m_mimeType and the body's length, then
// ReadResponse copies the body out in chunks. Any answer other than Handled is returned from
// ProcessRequest as it is, and Continue is not called.
class ServingHandler : public WBA::ResourceHandler
{
public:
    ServingHandler(
        WBA::ResourceResult answer, int status, std::wstring mimeType, QByteArray body, Pace pace = Pace::AtOnce)
        : m_answer(answer)
        , m_status(status)
        , m_mimeType(std::move(mimeType))
        , m_body(std::move(body))
        , m_pace(pace)
    {
    }
    ~ServingHandler() override
    {
        // Joins the Continue thread so that it never outlives the handler; it is joinable only
        // under Pace::FromAnotherThread.
        if (m_continuer.joinable()) {
            m_continuer.join();
        }
    }

    void Cancel() override
    {
        ++s_cancels;
    }
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& /*redirectUrl*/) override
    {
        response->SetStatus(m_status);
        response->SetMimeType(m_mimeType);
        // Zero for the /status handlers, which are built with an empty body.
        responseLength = m_body.size();
    }
    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request> /*request*/, std::shared_ptr<WBA::Callback> callback) override
    {
        if (m_answer != WBA::ResourceResult::Handled) {
            return m_answer;
        }
        switch (m_pace) {
        case Pace::AtOnce:
            callback->Continue();
            break;
        case Pace::FromAnotherThread:
            // The lambda holds its own shared_ptr to the callback, so Continue can run after
            // ProcessRequest has returned.
            m_continuer = std::thread([callback]() { callback->Continue(); });
            break;
        case Pace::Never:
            break;
        }
        return m_answer;
    }
    bool ReadResponse(
        void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback>) override
    {
        // Copies at most what is left. With the 15-byte "continued later" and bytesToRead 4096,
        // the first call copies 15 and returns true, and the next copies 0 and returns false,
        // which ends the body; an empty body ends on the first call.
        bytesRead = std::min(bytesToRead, static_cast<std::int32_t>(m_body.size() - m_offset));
        std::memcpy(buffer, m_body.constData() + m_offset, static_cast<std::size_t>(bytesRead));
        m_offset += bytesRead;
        return bytesRead > 0;
    }

private:
    WBA::ResourceResult m_answer;
    int m_status;
    std::wstring m_mimeType;
    QByteArray m_body;
    int m_offset = 0;
    Pace m_pace;
    // Started only under Pace::FromAnotherThread, and left default-constructed otherwise.
    std::thread m_continuer;
};

/** The host's factory: "/echo" sends the body back as JSON, "/status/N" answers N with no body. */
class TestFactory : public WBA::SchemeHandlerFactory
{
public:
    // Keeps a reference to the test's Seen, which must outlive the factory. Both factories share
    // it, so a call to either one is recorded.
    explicit TestFactory(Seen& seen)
        : m_seen(seen)
    {
    }

    bool CanHandle(const std::wstring&, const std::wstring&) override
    {
        // The adapter never asks.
        ++canHandleCalls;
        return true;
    }
    std::shared_ptr<WBA::ResourceHandler> Create(
        const std::wstring& /*scheme*/, std::shared_ptr<WBA::Request> request) override
    {
        // Recorded before the path is matched, so unmatched paths also appear in m_seen.urls.
        m_seen.record(request);
        const QUrl url(QString::fromStdWString(request->GetUrl()));
        const QString path = url.path();
        if (path == QLatin1String("/echo")) {
            // record() has already released the lock; it is taken again to copy the body that the
            // same call just stored.
            std::lock_guard<std::mutex> lock(m_seen.mutex);
            return std::make_shared<ServingHandler>(
                WBA::ResourceResult::Handled, 200, L"application/json", m_seen.body);
        }
        if (path.startsWith(QLatin1String("/status/"))) {
            return std::make_shared<ServingHandler>(
                WBA::ResourceResult::Handled, path.mid(8).toInt(), L"text/html", QByteArray());
        }
        if (path == QLatin1String("/default")) {
            // This body is never served, because ProcessRequest returns Default before any
            // Continue.
            return std::make_shared<ServingHandler>(WBA::ResourceResult::Default, 200, L"text/plain", "unused");
        }
        if (path == QLatin1String("/later")) {
            return std::make_shared<ServingHandler>(
                WBA::ResourceResult::Handled, 200, L"text/plain", "continued later", Pace::FromAnotherThread);
        }
        if (path == QLatin1String("/slow")) {
            // Longer than the page's side looks for the answer before it sleeps.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return std::make_shared<ServingHandler>(WBA::ResourceResult::Handled, 200, L"text/plain", "slow answer");
        }
        if (path == QLatin1String("/hang")) {
            return std::make_shared<ServingHandler>(
                WBA::ResourceResult::Handled, 200, L"text/plain", "never", Pace::Never);
        }
        if (path == QLatin1String("/page")) {
            return std::make_shared<ServingHandler>(
                WBA::ResourceResult::Handled, 200, L"text/html", "<html><body>served</body></html>");
        }
        // Any other path gets no handler.
        return nullptr;
    }

    std::atomic<int> canHandleCalls {0};

private:
    Seen& m_seen;
};

} // namespace

/**
 * Requests of pages served by a host's scheme handler factories through cefview: page requests
 * of any origin, statuses and bodies as the handler gives them, the network for what no factory
 * serves, and failures.
 */
class TestSchemeHandlerFactoryImpl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void testPostFromOtherOriginReachesFactoryOnIoThread();
    void testStatusWithEmptyBody_data();
    void testStatusWithEmptyBody();
    void testSynchronousRequest();
    void testUnknownHostGoesToNetwork();
    void testSchemeAddedAfterInitializeFailsLikeUnknown();
    void testDefaultAnswerFailsRequest();
    void testCustomSchemePageAndLoadRequest();
    void testContinueFromAnotherThread();
    void testSlowFactoryAnswers();
    void testAbandonedRequestCancelsHandler();

private:
    // Sends one request from the open page through PageWindow::send; tests read "status", "type"
    // and "body" from the returned object.
    QJsonObject call(const QString& method, const QString& url, const QString& body = QString(),
        const QString& type = QString(), bool sync = false);

    WBA::Entry* m_entry = nullptr;
    bool m_initialized = false;
    TestHttpServer m_server;
    Seen m_seen;
    std::shared_ptr<TestFactory> m_factory;
    // A separate factory registered only after Initialize; any Create call on it would still show
    // in the shared Seen.
    std::shared_ptr<TestFactory> m_lateFactory;
    std::shared_ptr<RecordingHostClient> m_client;
    QWebView* m_view = nullptr;
    // Holds the page opened from the test server in initTestCase, which every call() sends from.
    PageWindow m_page;
};

void TestSchemeHandlerFactoryImpl::initTestCase()
{
    QVERIFY(m_server.start());
    m_server.setPage(QStringLiteral("/page"), "<html><body>network</body></html>");
    m_server.setResponse(QStringLiteral("/data"), {200, "text/plain", "from the network"});
    m_entry = CefviewModule::entry();
    QVERIFY(m_entry);
    m_factory = std::make_shared<TestFactory>(m_seen);
    m_lateFactory = std::make_shared<TestFactory>(m_seen);
    WBA::SchemeInfo api;
    api.scheme = L"https";
    api.domain = L"api";
    api.factory = m_factory;
    api.isStandard = true;
    m_entry->AddCustomScheme(api);
    WBA::SchemeInfo loopback = api;
    loopback.scheme = L"http";
    m_entry->AddCustomScheme(loopback);
    WBA::SchemeInfo custom;
    custom.scheme = L"tavtest";
    custom.factory = m_factory;
    custom.isStandard = true;
    m_entry->AddCustomScheme(custom);
    // Every scheme added above is registered before Initialize. The tavlate scheme below is added
    // after it and is expected to stay unserved.
    m_initialized = m_entry->Initialize(
        m_entry->CreateMainArgs(nullptr), m_entry->CreateSettings(), std::make_shared<FakeHostApp>());
    QVERIFY(m_initialized);
    WBA::SchemeInfo late = custom;
    late.scheme = L"tavlate";
    late.factory = m_lateFactory;
    m_entry->AddCustomScheme(late);

    m_client = std::make_shared<RecordingHostClient>();
    QVERIFY(m_page.open(*m_entry, m_client, m_server.url(QStringLiteral("/page"))));
    m_view = m_page.view();
}

void TestSchemeHandlerFactoryImpl::cleanupTestCase()
{
    if (m_initialized) {
        m_entry->Shutdown();
    }
}

void TestSchemeHandlerFactoryImpl::init()
{
    // Resets Seen before each test function; s_cancels and canHandleCalls carry over across tests.
    std::lock_guard<std::mutex> lock(m_seen.mutex);
    m_seen.urls.clear();
    m_seen.method.clear();
    m_seen.body.clear();
    m_seen.onMainThread = 0;
    m_seen.offMainThread = 0;
}

QJsonObject TestSchemeHandlerFactoryImpl::call(
    const QString& method, const QString& url, const QString& body, const QString& type, bool sync)
{
    return m_page.send(method, url, body, type, sync);
}

void TestSchemeHandlerFactoryImpl::testPostFromOtherOriginReachesFactoryOnIoThread()
{
    // The é makes the body non-ASCII, so the byte comparison below checks that UTF-8 passes
    // through unchanged.
    const QString json = QStringLiteral("{\"method\":\"ping\",\"params\":[1,\"\u00e9\"]}");
    const QJsonObject result
        = call(QStringLiteral("POST"), QStringLiteral("https://api/echo"), json, QStringLiteral("application/json"));
    QCOMPARE(result.value("status").toInt(), 200);
    QVERIFY(result.value("type").toString().startsWith(QLatin1String("application/json")));
    QCOMPARE(result.value("body").toString(), json);
    std::lock_guard<std::mutex> lock(m_seen.mutex);
    QCOMPARE(m_seen.method, QStringLiteral("POST"));
    QCOMPARE(m_seen.body, json.toUtf8());
    // No Create call ran on the GUI thread, and at least one ran elsewhere.
    QCOMPARE(m_seen.onMainThread, 0);
    QVERIFY(m_seen.offMainThread >= 1);
    // The factory served the request even though CanHandle was never asked.
    QCOMPARE(m_factory->canHandleCalls.load(), 0);
}

void TestSchemeHandlerFactoryImpl::testStatusWithEmptyBody_data()
{
    QTest::addColumn<int>("status");
    QTest::addRow("bad request") << 400;
    QTest::addRow("not found") << 404;
}

void TestSchemeHandlerFactoryImpl::testStatusWithEmptyBody()
{
    // Each row builds /status/<status>, which the factory answers with that status and a
    // zero-length body.
    QFETCH(int, status);
    const QJsonObject result = call(QStringLiteral("POST"), QStringLiteral("https://api/status/%1").arg(status),
        QStringLiteral("{}"), QStringLiteral("application/json"));
    QCOMPARE(result.value("status").toInt(), status);
    QCOMPARE(result.value("body").toString(), QString());
}

void TestSchemeHandlerFactoryImpl::testSynchronousRequest()
{
    const QJsonObject result = call(QStringLiteral("POST"), QStringLiteral("https://api/echo"),
        QStringLiteral("[\"sync\"]"), QStringLiteral("text/plain"), true);
    QCOMPARE(result.value("status").toInt(), 200);
    QCOMPARE(result.value("body").toString(), QStringLiteral("[\"sync\"]"));
}

void TestSchemeHandlerFactoryImpl::testUnknownHostGoesToNetwork()
{
    // http is registered only for domain "api", so the test server's own URL is expected to go to
    // the network; the empty URL list shows that Create never ran.
    const QJsonObject result = call(QStringLiteral("GET"), m_server.url(QStringLiteral("/data")).toString());
    QCOMPARE(result.value("status").toInt(), 200);
    QCOMPARE(result.value("body").toString(), QStringLiteral("from the network"));
    std::lock_guard<std::mutex> lock(m_seen.mutex);
    QVERIFY(m_seen.urls.isEmpty());
}

void TestSchemeHandlerFactoryImpl::testSchemeAddedAfterInitializeFailsLikeUnknown()
{
    const QJsonObject late = call(QStringLiteral("GET"), QStringLiteral("tavlate://app/page"));
    const QJsonObject unknown = call(QStringLiteral("GET"), QStringLiteral("tavnone://app/page"));
    QCOMPARE(late.value("status").toInt(), 0);
    // The whole result for the late scheme must match that of a scheme never registered, not only
    // the status.
    QCOMPARE(late, unknown);
    std::lock_guard<std::mutex> lock(m_seen.mutex);
    QVERIFY(m_seen.urls.isEmpty());
}

void TestSchemeHandlerFactoryImpl::testDefaultAnswerFailsRequest()
{
    // The handler answers Default, which fails the request with status 0 and no body.
    const QJsonObject result = call(QStringLiteral("GET"), QStringLiteral("https://api/default"));
    QCOMPARE(result.value("status").toInt(), 0);
    QCOMPARE(result.value("body").toString(), QString());
}

void TestSchemeHandlerFactoryImpl::testCustomSchemePageAndLoadRequest()
{
    const auto request = m_entry->CreateRequest();
    request->SetUrl(L"tavtest://app/page");
    request->SetMethod(L"POST");
    const auto body = m_entry->CreatePostData();
    // Seven bytes, the length of "a=1&b=2" without a terminator.
    body->SetBytes("a=1&b=2", 7);
    request->SetPostData(body);
    // Cleared so that waitFor matches only the events of this load.
    m_client->events.clear();
    m_client->browsers.front()->GetMainFrame()->LoadRequest(request);
    QVERIFY(m_client->waitFor(QStringLiteral("end 200")));
    // The text comes from the factory's /page handler, not from the network server's "network"
    // page.
    QCOMPARE(m_view->page()->mainFrame()->toPlainText(), QStringLiteral("served"));
    std::lock_guard<std::mutex> lock(m_seen.mutex);
    QCOMPARE(m_seen.urls, QStringList {QStringLiteral("tavtest://app/page")});
    QCOMPARE(m_seen.method, QStringLiteral("POST"));
    QCOMPARE(m_seen.body, QByteArray("a=1&b=2"));
}

void TestSchemeHandlerFactoryImpl::testContinueFromAnotherThread()
{
    // The handler calls Continue from a thread of its own, and the full body still arrives.
    const QJsonObject result = call(QStringLiteral("GET"), QStringLiteral("https://api/later"));
    QCOMPARE(result.value("status").toInt(), 200);
    QCOMPARE(result.value("body").toString(), QStringLiteral("continued later"));
}

void TestSchemeHandlerFactoryImpl::testSlowFactoryAnswers()
{
    // Create sleeps 50 ms before it returns a handler, and the request must still succeed.
    const QJsonObject result = call(QStringLiteral("GET"), QStringLiteral("https://api/slow"));
    QCOMPARE(result.value("status").toInt(), 200);
    QCOMPARE(result.value("body").toString(), QStringLiteral("slow answer"));
}

void TestSchemeHandlerFactoryImpl::testAbandonedRequestCancelsHandler()
{
    // Read first, since s_cancels keeps the counts from earlier tests.
    const int cancels = s_cancels.load();
    QWebFrame* frame = m_view->page()->mainFrame();
    frame->evaluateJavaScript(QStringLiteral(
        "window.hanging = new XMLHttpRequest(); hanging.open('GET', 'https://api/hang', true); hanging.send();"));
    // Waits until Create has seen the URL, so a handler exists before the abort; its Pace::Never
    // keeps the request open.
    QVERIFY(QTest::qWaitFor([&]() {
        std::lock_guard<std::mutex> lock(m_seen.mutex);
        return m_seen.urls.contains(QStringLiteral("https://api/hang"));
    }));
    frame->evaluateJavaScript(QStringLiteral("hanging.abort()"));
    // Exactly one more Cancel is expected: the aborted handler's.
    QVERIFY(QTest::qWaitFor([&]() { return s_cancels.load() == cancels + 1; }));
}

QTEST_MAIN(TestSchemeHandlerFactoryImpl)
#include "TestSchemeHandlerFactoryImpl.moc"
