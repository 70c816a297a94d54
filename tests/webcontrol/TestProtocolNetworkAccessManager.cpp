// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>
#include <functional>
#include <thread>

#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include "support/TestHttpServer.h"
#include "webcontrol/ComObject.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/InternetSession.h"
#include "webcontrol/ProtocolNetworkAccessManager.h"
#include "webcontrol/UrlMonProtocol.h"

namespace
{
/** What the scripted protocol does and what it saw. */
struct Script
{
    // Returned by Start in place of answering, after the bind info has been read. The tests use
    // INET_E_DEFAULT_ACTION and E_ABORT.
    HRESULT startResult = S_OK;
    // Written only into the header text given to OnResponse, whose status argument is always 200.
    // A 404 reaching the reply therefore shows that the status is taken from the text.
    int status = 200;
    QByteArray mimeType = "text/plain";
    QByteArray body;
    // When false, Read never calls ReportResult, so the request stays open until it is given up.
    bool reportsResult = true;
    /** Start asks for Continue through the sink's Switch and reports from there. */
    bool viaSwitch = false;
    /** Start returns at once; another thread hands the report to the requesting thread later. */
    bool answersFromAnotherThread = false;
    /** Start returns at once and nothing is ever reported. */
    bool neverAnswers = false;
    /** Called by Start once it holds the sink, before it reports anything. */
    std::function<void()> onStart;
    // Counts every Continue call, including the ones Continue refuses.
    int continued = 0;
    // Seen:
    QString url;
    // Differs from BINDVERB_GET's value of 0, so a comparison with BINDVERB_GET passes only once
    // Start has stored the verb.
    DWORD verb = 0xFFFF;
    QByteArray postBody;
    int terminated = 0;
    int aborted = 0;
};

/** A protocol that answers as a script says, reporting through the sink as urlmon expects. */
class ScriptedProtocol : public ComObject<ScriptedProtocol, IInternetProtocol>
{
public:
    // The script is held by reference. The fixture's Script must outlive every protocol the
    // factory makes.
    explicit ScriptedProtocol(Script& script)
        : m_script(script)
    {
    }
    // The answerer thread only queues a call and ends, so joining here does not wait on the report
    // itself.
    ~ScriptedProtocol() override
    {
        if (m_answerer.joinable()) {
            m_answerer.join();
        }
    }
    IUnknown* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IInternetProtocolRoot || riid == IID_IInternetProtocol ? this
                                                                                                          : nullptr;
    }
    // Start records the URL, verb and any post body, then releases the bind info. If startResult
    // is not S_OK it returns that result without keeping the sink. Otherwise it keeps the sink and
    // answers in the way the script chooses: through Switch, never, from another thread, or at
    // once.
    HRESULT Start(LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD, std::uintptr_t) override
    {
        m_script.url = QString::fromWCharArray(url);
        DWORD flags = 0;
        BINDINFO info {};
        info.cbSize = sizeof info;
        if (FAILED(bindInfo->GetBindInfo(&flags, &info))) {
            return E_FAIL;
        }
        m_script.verb = info.dwBindVerb;
        // The post body is copied only when the data comes as an HGLOBAL, taking cbstgmedData
        // bytes from it.
        if (info.stgmedData.tymed == TYMED_HGLOBAL) {
            m_script.postBody
                = QByteArray(static_cast<const char*>(GlobalLock(info.stgmedData.hGlobal)), int(info.cbstgmedData));
            GlobalUnlock(info.stgmedData.hGlobal);
        }
        // Frees what GetBindInfo filled in, including the data medium just copied.
        ReleaseBindInfo(&info);
        if (m_script.startResult != S_OK) {
            return m_script.startResult;
        }
        // The sink keeps this added reference until Terminate releases it.
        m_sink = sink;
        m_sink->AddRef();
        // Runs after the sink is held and before any report, so a test can queue work that is due
        // while the manager waits.
        if (m_script.onStart) {
            m_script.onStart();
        }
        if (m_script.viaSwitch) {
            // Continue accepts only data whose dwState is 7, so this marker is what lets the
            // handed-back data through.
            PROTOCOLDATA data {0, 7, nullptr, 0};
            return sink->Switch(&data);
        }
        if (m_script.neverAnswers) {
            return S_OK;
        }
        if (m_script.answersFromAnotherThread) {
            // As a host that learns its answer on a thread of its own: it queues the report to
            // the thread that asked, the only one the session is used on.
            AddRef();
            QObject* requester = QThread::currentThread();
            // The thread only posts the call. report then runs on the requesting thread, and only
            // once that thread processes queued events.
            m_answerer = std::thread([this, requester]() {
                QMetaObject::invokeMethod(
                    requester,
                    [this]() {
                        if (m_sink) {
                            report();
                        }
                        Release();
                    },
                    Qt::QueuedConnection);
            });
            return S_OK;
        }
        report();
        return S_OK;
    }
    HRESULT Continue(PROTOCOLDATA* data) override
    {
        ++m_script.continued;
        // A call is refused unless it carries the state-7 marker and the sink is still held, that
        // is, before Terminate.
        if (!data || data->dwState != 7 || !m_sink) {
            return E_INVALIDARG;
        }
        report();
        return S_OK;
    }
    // The header text carrying the status, content type and an X-Served marker goes to
    // IHttpNegotiate2, if the sink provides it as a service. Next come the MIME type and one data
    // notification flagged both first and last. The body itself is left for the consumer to pull
    // through Read.
    void report()
    {
        IInternetProtocolSink* sink = m_sink;
        IServiceProvider* provider = nullptr;
        IHttpNegotiate2* negotiate = nullptr;
        if (SUCCEEDED(sink->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&provider)))) {
            provider->QueryService(IID_IHttpNegotiate2, IID_IHttpNegotiate2, reinterpret_cast<void**>(&negotiate));
            provider->Release();
        }
        if (negotiate) {
            const std::wstring head = QStringLiteral("HTTP/1.1 %1\r\nContent-Type: %2\r\nX-Served: yes\r\n\r\n")
                                          .arg(m_script.status)
                                          .arg(QString::fromLatin1(m_script.mimeType))
                                          .toStdWString();
            negotiate->OnResponse(200, head.c_str(), L"", nullptr);
            negotiate->Release();
        }
        const std::wstring mime = QString::fromLatin1(m_script.mimeType).toStdWString();
        sink->ReportProgress(BINDSTATUS_MIMETYPEAVAILABLE, mime.c_str());
        sink->ReportData(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION, 0, 0);
    }
    // Only counts. The sink is released by Terminate, not here.
    HRESULT Abort(HRESULT, DWORD) override
    {
        ++m_script.aborted;
        return S_OK;
    }
    // Clears the sink, after which report is skipped by the queued call and Read no longer sends a
    // result.
    HRESULT Terminate(DWORD) override
    {
        ++m_script.terminated;
        if (m_sink) {
            m_sink->Release();
            m_sink = nullptr;
        }
        return S_OK;
    }
    HRESULT Suspend() override
    {
        return E_NOTIMPL;
    }
    HRESULT Resume() override
    {
        return E_NOTIMPL;
    }
    // Bodies under 100 bytes come in 3-byte pieces. The 23-byte default body takes 8 reads, seven
    // of 3 bytes and one of 2. Larger bodies fill each buffer the caller offers. The first read
    // past the end sends ReportResult, and every read past the end returns S_FALSE.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        *read = 0;
        if (m_offset < m_script.body.size()) {
            // Small pieces of short bodies, so that they come in several reads.
            const ULONG piece = m_script.body.size() < 100 ? 3 : size;
            const ULONG count = qMin<ULONG>(qMin<ULONG>(size, piece), ULONG(m_script.body.size() - m_offset));
            std::memcpy(buffer, m_script.body.constData() + m_offset, count);
            m_offset += int(count);
            *read = count;
            return S_OK;
        }
        // m_resultSent keeps the result to a single report, however often the consumer reads past
        // the end.
        if (m_sink && m_script.reportsResult && !m_resultSent) {
            m_resultSent = true;
            m_sink->ReportResult(S_OK, 0, nullptr);
        }
        return S_FALSE;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT LockRequest(DWORD) override
    {
        return S_OK;
    }
    HRESULT UnlockRequest() override
    {
        return S_OK;
    }

private:
    Script& m_script;
    IInternetProtocolSink* m_sink = nullptr;
    std::thread m_answerer;
    int m_offset = 0;
    bool m_resultSent = false;
};

// Every instance it creates shares the one Script, so counts in a test add up across all the
// protocols made for it.
class ScriptedFactory : public ComObject<ScriptedFactory, IClassFactory>
{
public:
    explicit ScriptedFactory(Script& script)
        : m_script(script)
    {
    }
    IUnknown* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IClassFactory ? this : nullptr;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        ScriptedProtocol* protocol = ScriptedProtocol::create(outer, m_script);
        // QueryInterface adds the caller's reference and Release drops the one from create. If the
        // query fails, the count falls to zero.
        const HRESULT result = protocol->QueryInterface(riid, object);
        protocol->Release();
        return result;
    }
    HRESULT LockServer(BOOL) override
    {
        return E_NOTIMPL;
    }

private:
    Script& m_script;
};

// The spy is made only while the reply is unfinished, because a finished signal already sent would
// never reach it. After 10 seconds without the signal, the unfinished reply is returned and the
// later checks fail on it.
QNetworkReply* waitFor(QNetworkReply* reply)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
    }
    return reply;
}
} // namespace

class TestProtocolNetworkAccessManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testProtocolServesRequest();
    void testStatusFromHeaderText();
    void testContinueAfterSwitch();
    void testBodyLargerThanOneRead();
    void testPostBodyReachesProtocol();
    void testDefaultActionGoesToNetwork();
    void testRefusedRequestFails();
    void testProtocolEndsAfterResult();
    void testAbortReachesProtocol();
    void testPreflightAnsweredAtOnce();
    void testCrossOriginReadOnlyForShownPage_data();
    void testCrossOriginReadOnlyForShownPage();
    void testSynchronousRequestFinishedAtOnce();
    void testSynchronousRequestWaitsForLateAnswer_data();
    void testSynchronousRequestWaitsForLateAnswer();
    void testSynchronousRequestWithoutAnswerGivenUp();
    void testPageClosedWhileSynchronousRequestWaits_data();
    void testPageClosedWhileSynchronousRequestWaits();
    void testUserAgentOfSession();
    void testNamedProxyOfSession();

private:
    QNetworkReply* send(const QString& url, const QByteArray& postBody = {});

    // Shared by reference with the factory and every protocol it makes; reset before each test by
    // init.
    Script m_script;
    ScriptedFactory* m_factory = nullptr;
    ProtocolNetworkAccessManager* m_manager = nullptr;
};

// Registers the scripted factory for tav-test, with a 23-byte default body, and gives each test a
// fresh manager.
void TestProtocolNetworkAccessManager::init()
{
    m_script = Script();
    m_script.body = "hello from the protocol";
    m_factory = ScriptedFactory::create(nullptr, m_script);
    InternetSession::instance().RegisterNameSpace(m_factory, CLSID_NULL, L"tav-test", 0, nullptr, 0);
    // The proxy is session-wide and testNamedProxyOfSession changes it, so each test starts from
    // direct access.
    InternetSession::instance().setProxy({INTERNET_OPEN_TYPE_DIRECT, {}});
    m_manager = new ProtocolNetworkAccessManager(this);
}

void TestProtocolNetworkAccessManager::cleanup()
{
    // The manager goes first, ending any requests it still holds before the factory is
    // unregistered.
    delete m_manager;
    m_manager = nullptr;
    InternetSession::instance().UnregisterNameSpace(m_factory, L"tav-test");
    // Only testDefaultActionGoesToNetwork registers for http. Elsewhere this unregister finds
    // nothing and its result is ignored.
    InternetSession::instance().UnregisterNameSpace(m_factory, L"http");
    m_factory->Release();
}

QNetworkReply* TestProtocolNetworkAccessManager::send(const QString& url, const QByteArray& postBody)
{
    QNetworkRequest request {QUrl(url)};
    // A null body means GET. Any other body, empty or not, is sent as a JSON POST.
    if (postBody.isNull()) {
        return waitFor(m_manager->get(request));
    }
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return waitFor(m_manager->post(request, postBody));
}

// The status, content type and X-Served header can only come from the header text that report
// hands to OnResponse.
void TestProtocolNetworkAccessManager::testProtocolServesRequest()
{
    QNetworkReply* reply = send("tav-test://local_ui/index.html");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/plain"));
    QCOMPARE(reply->rawHeader("X-Served"), QByteArray("yes"));
    QCOMPARE(reply->readAll(), m_script.body);
    QCOMPARE(m_script.url, QString("tav-test://local_ui/index.html"));
    QCOMPARE(m_script.verb, BINDVERB_GET);
    QVERIFY(m_script.postBody.isEmpty());
}

// Shows that the status comes from the header text, since OnResponse is always given 200.
void TestProtocolNetworkAccessManager::testStatusFromHeaderText()
{
    m_script.status = 404;
    m_script.body.clear();
    QNetworkReply* reply = send("tav-test://local_ui/missing.html");
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(reply->readAll(), QByteArray());
}

// Start answers through Switch, so the body arrives only after the manager calls Continue, exactly
// once.
void TestProtocolNetworkAccessManager::testContinueAfterSwitch()
{
    m_script.viaSwitch = true;
    QNetworkReply* reply = send("tav-test://local_ui/later.html");
    QCOMPARE(m_script.continued, 1);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), m_script.body);
}

// 300 KiB plus 3 bytes goes well past one read, and the trailing "end" checks that nothing at the
// tail is lost.
void TestProtocolNetworkAccessManager::testBodyLargerThanOneRead()
{
    m_script.body = QByteArray(300 * 1024, 'b');
    m_script.body.append("end");
    QNetworkReply* reply = send("tav-test://local_ui/large.bin");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), m_script.body);
}

void TestProtocolNetworkAccessManager::testPostBodyReachesProtocol()
{
    QNetworkReply* reply = send("tav-test://api/rpc/get-settings", "[1,2]");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(m_script.verb, BINDVERB_POST);
    QCOMPARE(m_script.postBody, QByteArray("[1,2]"));
}

// With the factory registered for http and Start returning INET_E_DEFAULT_ACTION, the request,
// body included, goes to the real server. The protocol is still terminated once.
void TestProtocolNetworkAccessManager::testDefaultActionGoesToNetwork()
{
    TestHttpServer server;
    QVERIFY(server.start());
    server.setPage("/page", "from the network");
    InternetSession::instance().RegisterNameSpace(m_factory, CLSID_NULL, L"http", 0, nullptr, 0);
    m_script.startResult = INET_E_DEFAULT_ACTION;
    QNetworkReply* reply = send(server.url("/page").toString(), "posted");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray("from the network"));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().body, QByteArray("posted"));
    QCOMPARE(m_script.terminated, 1);
}

// E_ABORT from Start turns into OperationCanceledError with no data.
void TestProtocolNetworkAccessManager::testRefusedRequestFails()
{
    m_script.startResult = E_ABORT;
    QNetworkReply* reply = send("tav-test://api/rpc/refused");
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(reply->readAll(), QByteArray());
}

void TestProtocolNetworkAccessManager::testProtocolEndsAfterResult()
{
    QNetworkReply* reply = send("tav-test://local_ui/index.html");
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // Polled, since Terminate after ReportResult may come only once the event loop runs.
    QTRY_COMPARE(m_script.terminated, 1);
    QCOMPARE(m_script.aborted, 0);
}

void TestProtocolNetworkAccessManager::testAbortReachesProtocol()
{
    // Without a result the request stays open until the page gives it up.
    m_script.reportsResult = false;
    QNetworkReply* reply = m_manager->get(QNetworkRequest(QUrl("tav-test://local_ui/slow")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    reply->abort();
    // finished is emitted during abort itself, so the count is checked without waiting.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(m_script.aborted, 1);
    QCOMPARE(m_script.terminated, 1);
}

// The manager answers an OPTIONS preflight itself, echoing the requested method and headers. An
// empty URL in the script shows the protocol never started.
void TestProtocolNetworkAccessManager::testPreflightAnsweredAtOnce()
{
    QNetworkRequest request(QUrl("tav-test://api/rpc/x"));
    request.setRawHeader("Access-Control-Request-Method", "POST");
    request.setRawHeader("Access-Control-Request-Headers", "content-type");
    request.setRawHeader("Origin", "tav-test://local_ui");
    QNetworkReply* reply = waitFor(m_manager->sendCustomRequest(request, "OPTIONS"));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->rawHeader("Access-Control-Allow-Methods"), QByteArray("POST"));
    QCOMPARE(reply->rawHeader("Access-Control-Allow-Headers"), QByteArray("content-type"));
    // No page asked: no origin may read the answer across origins.
    QVERIFY(!reply->hasRawHeader("Access-Control-Allow-Origin"));
    QVERIFY(m_script.url.isEmpty());
}

// Only the origin of the page shown in the requesting frame gets Access-Control-Allow-Origin,
// together with a credentials header. Another site and the opaque "null" origin get neither, for
// simple requests and preflights alike.
void TestProtocolNetworkAccessManager::testCrossOriginReadOnlyForShownPage_data()
{
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<bool>("preflight");
    QTest::addColumn<QByteArray>("allowed");
    QTest::addRow("the shown page") << QByteArray("tav-test://local_ui") << false << QByteArray("tav-test://local_ui");
    QTest::addRow("the shown page, preflight")
        << QByteArray("tav-test://local_ui") << true << QByteArray("tav-test://local_ui");
    QTest::addRow("another site") << QByteArray("http://other.example") << false << QByteArray();
    QTest::addRow("another site, preflight") << QByteArray("http://other.example") << true << QByteArray();
    QTest::addRow("an opaque origin") << QByteArray("null") << false << QByteArray();
}

void TestProtocolNetworkAccessManager::testCrossOriginReadOnlyForShownPage()
{
    QFETCH(QByteArray, origin);
    QFETCH(bool, preflight);
    QFETCH(QByteArray, allowed);
    QWebPage page;
    page.mainFrame()->setHtml(QStringLiteral("<html></html>"), QUrl("tav-test://local_ui/index.html"));
    QNetworkRequest request(QUrl("tav-test://api/rpc/x"));
    // Ties the request to the page's frame, whose shown origin decides what is allowed.
    request.setOriginatingObject(page.mainFrame());
    request.setRawHeader("Origin", origin);
    QNetworkReply* reply = nullptr;
    if (preflight) {
        request.setRawHeader("Access-Control-Request-Method", "POST");
        reply = waitFor(m_manager->sendCustomRequest(request, "OPTIONS"));
    } else {
        reply = waitFor(m_manager->get(request));
    }
    QCOMPARE(reply->rawHeader("Access-Control-Allow-Origin"), allowed);
    // The credentials header is present exactly when an origin is allowed.
    QCOMPARE(reply->hasRawHeader("Access-Control-Allow-Credentials"), !allowed.isEmpty());
}

// The protocol answers inside Start, so the reply is already finished when get returns.
void TestProtocolNetworkAccessManager::testSynchronousRequestFinishedAtOnce()
{
    QNetworkRequest request(QUrl("tav-test://api/rpc/sync"));
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, true);
    QNetworkReply* reply = m_manager->get(request);
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->readAll(), m_script.body);
}

void TestProtocolNetworkAccessManager::testSynchronousRequestWaitsForLateAnswer_data()
{
    QTest::addColumn<bool>("viaSwitch");
    QTest::addColumn<bool>("fromAnotherThread");
    QTest::addRow("continued after Switch") << true << false;
    QTest::addRow("answered from another thread") << false << true;
}

// The manager must keep waiting inside post until the late answer arrives, through Continue or
// through the queued report, and hand back a finished, successful reply without aborting the
// protocol.
void TestProtocolNetworkAccessManager::testSynchronousRequestWaitsForLateAnswer()
{
    QFETCH(bool, viaSwitch);
    QFETCH(bool, fromAnotherThread);
    m_script.viaSwitch = viaSwitch;
    m_script.answersFromAnotherThread = fromAnotherThread;
    QNetworkRequest request(QUrl("tav-test://api/rpc/later"));
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, true);
    QNetworkReply* reply = m_manager->post(request, QByteArray("[1]"));
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), m_script.body);
    QCOMPARE(m_script.aborted, 0);
}

// With no answer, the 200 ms wait limit ends the wait. The reply is cancelled and the protocol is
// aborted and terminated once each.
void TestProtocolNetworkAccessManager::testSynchronousRequestWithoutAnswerGivenUp()
{
    m_script.neverAnswers = true;
    m_manager->setSynchronousWaitLimit(200);
    QNetworkRequest request(QUrl("tav-test://api/rpc/never"));
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, true);
    QNetworkReply* reply = m_manager->get(request);
    // The page goes on with a failed request, and the protocol hears that it was given up.
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    QCOMPARE(reply->readAll(), QByteArray());
    QCOMPARE(m_script.aborted, 1);
    QCOMPARE(m_script.terminated, 1);
}

void TestProtocolNetworkAccessManager::testPageClosedWhileSynchronousRequestWaits_data()
{
    QTest::addColumn<bool>("viaSwitch");
    QTest::addColumn<bool>("fromAnotherThread");
    QTest::addColumn<bool>("answered");

    QTest::addRow("continued after Switch") << true << false << true;
    QTest::addRow("answered from another thread") << false << true << true;
    QTest::addRow("never answered") << false << false << false;
}

// onStart queues the manager's deletion while post is still waiting. That call must not run during
// the synchronous wait (closedWhileWaiting stays false). It runs afterwards, taking the reply with
// the manager. The "never answered" row ends by the wait limit instead.
void TestProtocolNetworkAccessManager::testPageClosedWhileSynchronousRequestWaits()
{
    QFETCH(bool, viaSwitch);
    QFETCH(bool, fromAnotherThread);
    QFETCH(bool, answered);
    m_script.viaSwitch = viaSwitch;
    m_script.answersFromAnotherThread = fromAnotherThread;
    m_script.neverAnswers = !answered;
    m_manager->setSynchronousWaitLimit(200);
    // While the page's script waits, the program closes the page, which takes its network
    // access with it, through a call queued to the main thread.
    bool waiting = false;
    bool closedWhileWaiting = false;
    // Watches the manager's deletion without leaving a dangling pointer to test.
    const QPointer<ProtocolNetworkAccessManager> manager(m_manager);
    m_script.onStart = [this, &waiting, &closedWhileWaiting]() {
        QMetaObject::invokeMethod(
            qApp,
            [this, &waiting, &closedWhileWaiting]() {
                // Records whether the deletion ran while post was still inside its wait, the span
                // marked by waiting.
                closedWhileWaiting = waiting;
                delete m_manager;
                m_manager = nullptr;
            },
            Qt::QueuedConnection);
    };
    QNetworkRequest request(QUrl("tav-test://api/rpc/closing"));
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, true);
    waiting = true;
    QNetworkReply* reply = m_manager->post(request, QByteArray("[1]"));
    waiting = false;
    const QPointer<QNetworkReply> replyLeft(reply);
    // The manager is still alive right after post returns, so the reply can be examined.
    QVERIFY(manager);
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), answered ? QNetworkReply::NoError : QNetworkReply::OperationCanceledError);
    QCOMPARE(reply->readAll(), answered ? m_script.body : QByteArray());
    // The page closes once its script goes on, with the reply it was given.
    QTRY_VERIFY(!manager);
    QVERIFY(!closedWhileWaiting);
    // The reply was deleted along with the manager.
    QVERIFY(!replyLeft);
}

void TestProtocolNetworkAccessManager::testUserAgentOfSession()
{
    TestHttpServer server;
    QVERIFY(server.start());
    server.setPage("/ua", "ok");
    char userAgent[] = "SessionAgent/3";
    // 14 is the length of "SessionAgent/3". The option stays in the session for any later test.
    QCOMPARE(UrlMkSetSessionOption(URLMON_OPTION_USERAGENT, userAgent, 14, 0), S_OK);
    QNetworkReply* reply = send(server.url("/ua").toString());
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(server.requests().first().headers.value("user-agent"), QByteArray("SessionAgent/3"));
}

// With a named proxy, the request for service.example goes to the local proxy server, which sees
// the full URL as its target.
void TestProtocolNetworkAccessManager::testNamedProxyOfSession()
{
    TestHttpServer proxy;
    QVERIFY(proxy.start());
    proxy.setPage("/through-proxy", "proxied");
    const QByteArray server = "127.0.0.1:" + QByteArray::number(proxy.port());
    INTERNET_PROXY_INFO info {INTERNET_OPEN_TYPE_PROXY, server.constData(), nullptr};
    QCOMPARE(UrlMkSetSessionOption(INTERNET_OPTION_PROXY, &info, sizeof info, 0), S_OK);
    QNetworkReply* reply = send("http://service.example/through-proxy");
    QCOMPARE(reply->readAll(), QByteArray("proxied"));
    QCOMPARE(proxy.requests().first().target, QByteArray("http://service.example/through-proxy"));
}

// Creates the application object that QWebPage and the event loops in these tests need.
QTEST_MAIN(TestProtocolNetworkAccessManager)
#include "TestProtocolNetworkAccessManager.moc"
