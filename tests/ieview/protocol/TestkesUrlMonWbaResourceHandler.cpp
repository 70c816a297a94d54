// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstring>
#include <memory>

#include <QtTest>

#include "ieview/RecordingProtocolSink.h"
#include "ieview/protocol/kesUlrMonWbaSchemeHandlerFactory.h"
#include "ieview/protocol/kesUrlMonWbaResourceHandler.h"
#include "wba/Callback.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/ResourceHandler.h"
#include "wba/Response.h"
#include "wba/SchemeHandlerFactory.h"

// Needed so WBA::ResourceResult can be a QTest data column in testProcessRequestResult_data.
Q_DECLARE_METATYPE(WBA::ResourceResult)

namespace
{
/** A host's resource handler that answers as set and counts what it was asked. */
class ScriptedHandler : public WBA::ResourceHandler
{
public:
    WBA::ResourceResult result = WBA::ResourceResult::Handled;
    bool continueAtOnce = true;
    std::int32_t status = 200;
    std::wstring mimeType = L"text/html";
    std::int64_t length = -1;
    QByteArray body = "abc";
    int cancels = 0;
    int headerRequests = 0;
    // Kept so a test can call Continue later, after Start has returned or after Terminate.
    std::shared_ptr<WBA::Callback> callback;

    void Cancel() override
    {
        ++cancels;
    }
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& redirectUrl) override
    {
        ++headerRequests;
        response->SetStatus(status);
        response->SetMimeType(mimeType);
        responseLength = length;
        // A redirect URL is always given, yet the calls expected in testHeaders carry no trace of
        // it.
        redirectUrl = L"https://elsewhere/";
    }
    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request>, std::shared_ptr<WBA::Callback> givenCallback) override
    {
        callback = givenCallback;
        if (continueAtOnce) {
            callback->Continue();
        }
        return result;
    }
    bool ReadResponse(
        void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback>) override
    {
        // Gives at most what was asked and what is left: with "abc" and a 2-byte buffer, reads
        // return 2, then 1, then 0 bytes, each answering true.
        bytesRead = std::min<std::int32_t>(bytesToRead, std::int32_t(body.size() - m_offset));
        std::memcpy(buffer, body.constData() + m_offset, std::size_t(bytesRead));
        m_offset += bytesRead;
        return true;
    }

private:
    std::int32_t m_offset = 0;
};

/** A host's scheme factory that answers as set and keeps the request it was given. */
class ScriptedFactory : public WBA::SchemeHandlerFactory
{
public:
    bool canHandle = true;
    // Tests reset this to null to make Create return no handler.
    std::shared_ptr<ScriptedHandler> handler = std::make_shared<ScriptedHandler>();
    int canHandleCalls = 0;
    int createCalls = 0;
    std::wstring scheme;
    // Keeps the request passed to Create, so a test can inspect the method, URL and body built
    // from the binding.
    std::shared_ptr<WBA::Request> request;

    bool CanHandle(const std::wstring& givenScheme, const std::wstring&) override
    {
        ++canHandleCalls;
        scheme = givenScheme;
        return canHandle;
    }
    std::shared_ptr<WBA::ResourceHandler> Create(const std::wstring&, std::shared_ptr<WBA::Request> given) override
    {
        ++createCalls;
        request = given;
        return handler;
    }
};

QByteArray bodyOf(const std::shared_ptr<WBA::Request>& request)
{
    // Only called when the request has post data; the whole body is copied in a single GetBytes
    // call.
    std::shared_ptr<WBA::PostData> body = request->GetPostData();
    QByteArray bytes(int(body->GetBytesCount()), '\0');
    body->GetBytes(std::size_t(bytes.size()), bytes.data());
    return bytes;
}
} // namespace

class TestkesUrlMonWbaResourceHandler : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testFactoryRefusingUrlIsNotAsked();
    void testFactoryWithoutHandler();
    void testRequestBody_data();
    void testRequestBody();
    void testBindInfoFailure();
    void testProcessRequestResult_data();
    void testProcessRequestResult();
    void testHeaders_data();
    void testHeaders();
    void testSecondContinueChangesNothing();
    void testHeadersWithoutNegotiation();
    void testReadUntilEmptyRead();
    void testReadAfterTerminate();
    void testCallbackAfterTerminate();
    void testAbortBeforeFinish();
    void testAbortAfterFinish();
    void testAbortAfterTerminate();
    void testAbortWithoutHandler();
    void testParseUrl_data();
    void testParseUrl();
    void testParseUrlShortBuffer();
    void testOtherInfoLeftToSession();
    void testClassFactory();
    void testClassFactoryAggregates();

private:
    // Starts the protocol on a local UI URL unless a test passes another.
    HRESULT start(const wchar_t* url = L"https://local_ui/index.html");

    std::shared_ptr<ScriptedFactory> m_factory;
    RecordingProtocolSink* m_sink = nullptr;
    kesUrlMonWbaResourceHandler* m_protocol = nullptr;
};

void TestkesUrlMonWbaResourceHandler::init()
{
    m_factory = std::make_shared<ScriptedFactory>();
    m_sink = RecordingProtocolSink::create(nullptr);
    m_protocol = kesUrlMonWbaResourceHandler::create(nullptr, m_factory);
}

void TestkesUrlMonWbaResourceHandler::cleanup()
{
    // Several tests terminate already, so the protocol must accept Terminate a second time before
    // its last Release.
    m_protocol->Terminate(0);
    m_protocol->Release();
    m_sink->Release();
    m_factory.reset();
}

HRESULT TestkesUrlMonWbaResourceHandler::start(const wchar_t* url)
{
    // The recording sink serves both as the protocol sink and as the bind-info source; flags and
    // reserved are 0.
    return m_protocol->Start(url, m_sink, m_sink, 0, 0);
}

void TestkesUrlMonWbaResourceHandler::testFactoryRefusingUrlIsNotAsked()
{
    m_factory->canHandle = false;
    // A factory refusing the URL gives INET_E_DEFAULT_ACTION, with CanHandle asked once and given
    // the scheme taken from the URL.
    QCOMPARE(start(), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_factory->canHandleCalls, 1);
    QCOMPARE(m_factory->scheme, std::wstring(L"https"));
    QCOMPARE(m_factory->createCalls, 0);
    // Refusal happens before anything is reported to urlmon.
    QVERIFY(m_sink->calls.isEmpty());
}

void TestkesUrlMonWbaResourceHandler::testFactoryWithoutHandler()
{
    m_factory->handler.reset();
    // Create returning no handler ends Start the same way a refusal does.
    QCOMPARE(start(), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_factory->createCalls, 1);
    // read starts at 7 so the check shows Read clears it to 0.
    ULONG read = 7;
    char buffer[4];
    // Without a handler there is nothing to read: S_FALSE at once.
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_FALSE);
    QCOMPARE(read, ULONG(0));
}

void TestkesUrlMonWbaResourceHandler::testRequestBody_data()
{
    QTest::addColumn<DWORD>("verb");
    QTest::addColumn<DWORD>("tymed");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<DWORD>("statedCount");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("hasBody");
    QTest::addColumn<QByteArray>("body");
    // A GET carries no body even though the binding offers data.
    QTest::addRow("GET has no body") << BINDVERB_GET << TYMED_HGLOBAL << QByteArray("ignored") << DWORD(7) << "GET"
                                     << false << QByteArray();
    // A POST with TYMED_NULL still gets post data, only with zero bytes, which bool(GetPostData)
    // tells apart from no post data.
    QTest::addRow("empty POST") << BINDVERB_POST << TYMED_NULL << QByteArray() << DWORD(0) << "POST" << true
                                << QByteArray();
    QTest::addRow("POST from a memory block") << BINDVERB_POST << TYMED_HGLOBAL << QByteArray("[\"a\"]") << DWORD(5)
                                              << "POST" << true << QByteArray("[\"a\"]");
    QTest::addRow("POST from a stream") << BINDVERB_POST << TYMED_ISTREAM << QByteArray("x=1&y=2") << DWORD(7) << "POST"
                                        << true << QByteArray("x=1&y=2");
    // A storage type other than the ones above gives a POST with an empty body.
    QTest::addRow("POST of another storage")
        << BINDVERB_POST << DWORD(2) << QByteArray() << DWORD(3) << "POST" << true << QByteArray();
    // Only BINDVERB_POST becomes POST; PUT is sent as GET with no body.
    QTest::addRow("PUT is no POST") << BINDVERB_PUT << TYMED_HGLOBAL << QByteArray("abc") << DWORD(3) << "GET" << false
                                    << QByteArray();
}

void TestkesUrlMonWbaResourceHandler::testRequestBody()
{
    QFETCH(DWORD, verb);
    QFETCH(DWORD, tymed);
    QFETCH(QByteArray, data);
    QFETCH(DWORD, statedCount);
    QFETCH(bool, hasBody);
    // Sets what the sink's bind info reports: verb, storage kind, the bytes, and the count the
    // binding states.
    m_sink->setBinding(verb, tymed, data, statedCount);
    QCOMPARE(start(L"https://api/rpc/get-settings"), S_OK);
    const std::shared_ptr<WBA::Request> request = m_factory->request;
    QVERIFY(request);
    QCOMPARE(request->GetUrl(), std::wstring(L"https://api/rpc/get-settings"));
    QTEST(QString::fromStdWString(request->GetMethod()), "method");
    // Null post data and empty post data are different outcomes, so the check is on presence
    // rather than size.
    QCOMPARE(bool(request->GetPostData()), hasBody);
    if (hasBody) {
        QTEST(bodyOf(request), "body");
    }
}

void TestkesUrlMonWbaResourceHandler::testBindInfoFailure()
{
    // A failing GetBindInfo makes Start return that same HRESULT before the factory is asked to
    // create a handler.
    m_sink->setBindInfoResult(E_OUTOFMEMORY);
    QCOMPARE(start(), E_OUTOFMEMORY);
    QCOMPARE(m_factory->createCalls, 0);

    // A stream shorter than the stated count, and a block smaller than it.
    for (const DWORD tymed : {TYMED_ISTREAM, TYMED_HGLOBAL}) {
        m_sink->setBindInfoResult(S_OK);
        m_sink->setBinding(BINDVERB_POST, tymed, "ab", 5);
        // With 2 bytes against a stated count of 5, Start fails with E_UNEXPECTED for both the
        // stream and the memory block, and no handler is created.
        QCOMPARE(start(), E_UNEXPECTED);
        QCOMPARE(m_factory->createCalls, 0);
    }
}

void TestkesUrlMonWbaResourceHandler::testProcessRequestResult_data()
{
    QTest::addColumn<WBA::ResourceResult>("result");
    QTest::addColumn<HRESULT>("answer");
    // ProcessRequest results map as follows: Refused to E_ABORT, Handled to S_OK, Default to
    // INET_E_DEFAULT_ACTION, and a value outside the enum to S_OK, as if handled.
    QTest::addRow("refused") << WBA::ResourceResult::Refused << E_ABORT;
    QTest::addRow("handled") << WBA::ResourceResult::Handled << S_OK;
    QTest::addRow("default") << WBA::ResourceResult::Default << INET_E_DEFAULT_ACTION;
    QTest::addRow("unknown value") << WBA::ResourceResult(7) << S_OK;
}

void TestkesUrlMonWbaResourceHandler::testProcessRequestResult()
{
    QFETCH(WBA::ResourceResult, result);
    m_factory->handler->result = result;
    // The handler does not continue, so Start's answer depends on the result alone and no headers
    // are requested.
    m_factory->handler->continueAtOnce = false;
    QTEST(start(), "answer");
}

void TestkesUrlMonWbaResourceHandler::testHeaders_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QStringList>("calls");
    // Every row begins with the same BeginningTransaction, which carries the URL and a request
    // line with path and Host built from it.
    const QString begin = "BeginningTransaction https://local_ui/index.html GET /index.html HTTP/1.1|Host:local_ui||";
    const QString requestHeaders = "GET /index.html HTTP/1.1|Host:local_ui||";
    // For a 404 the response headers hold only the status line, yet progress still names the MIME
    // type and the data report still carries length 12.
    QTest::addRow("404 carries neither type nor length")
        << 404 << "text/html" << qint64(12)
        << QStringList {begin, "OnResponse 200 HTTP/1.1 404|| " + requestHeaders, "ReportProgress 13 text/html",
               "ReportData 0xd 12 12"};
    // A length of -1 leaves out Content-Length, and the data report gives flags 0x1 with both
    // sizes 0.
    QTest::addRow("200 of unknown length")
        << 200 << "text/html" << qint64(-1)
        << QStringList {begin, "OnResponse 200 HTTP/1.1 200|Content-Type: text/html|| " + requestHeaders,
               "ReportProgress 13 text/html", "ReportData 0x1 0 0"};
    // A known length adds Content-Length, and the data report gives flags 0xd with the length as
    // both sizes.
    QTest::addRow("200 of known length")
        << 200 << "application/json" << qint64(5)
        << QStringList {begin,
               "OnResponse 200 HTTP/1.1 200|Content-Type: application/json|Content-Length: 5|| " + requestHeaders,
               "ReportProgress 13 application/json", "ReportData 0xd 5 5"};
    // An empty type still writes a Content-Type header with no value, but no ReportProgress is
    // made.
    QTest::addRow("empty body, no type") << 200 << "" << qint64(0)
                                         << QStringList {begin,
                                                "OnResponse 200 HTTP/1.1 200|Content-Type: |Content-Length: 0|| "
                                                    + requestHeaders,
                                                "ReportData 0xd 0 0"};
}

void TestkesUrlMonWbaResourceHandler::testHeaders()
{
    QFETCH(int, status);
    QFETCH(QString, mimeType);
    QFETCH(qint64, length);
    m_factory->handler->status = status;
    m_factory->handler->mimeType = mimeType.toStdWString();
    m_factory->handler->length = length;
    // The handler continues inside ProcessRequest, so the whole header exchange is recorded by the
    // time Start returns.
    QCOMPARE(start(), S_OK);
    QTEST(m_sink->calls, "calls");
}

void TestkesUrlMonWbaResourceHandler::testSecondContinueChangesNothing()
{
    QCOMPARE(start(), S_OK);
    const QStringList calls = m_sink->calls;
    // A second Continue on the same callback neither reports again nor asks the handler for
    // headers a second time.
    m_factory->handler->callback->Continue();
    QCOMPARE(m_sink->calls, calls);
    QCOMPARE(m_factory->handler->headerRequests, 1);
}

void TestkesUrlMonWbaResourceHandler::testHeadersWithoutNegotiation()
{
    // The first sink is released before it is replaced, so cleanup releases only the new one.
    m_sink->Release();
    // With false, and as the test's name says, the sink offers no negotiation: no
    // BeginningTransaction or OnResponse is recorded, while progress and data are still reported.
    m_sink = RecordingProtocolSink::create(nullptr, false);
    QCOMPARE(start(), S_OK);
    QCOMPARE(m_sink->calls, QStringList({"ReportProgress 13 text/html", "ReportData 0x1 0 0"}));
}

void TestkesUrlMonWbaResourceHandler::testReadUntilEmptyRead()
{
    QCOMPARE(start(), S_OK);
    // Only what the reads report is kept.
    m_sink->calls.clear();
    char buffer[2];
    ULONG read = 0;
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_OK);
    QCOMPARE(QByteArray(buffer, int(read)), QByteArray("ab"));
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_OK);
    QCOMPARE(QByteArray(buffer, int(read)), QByteArray("c"));
    // Reads that return bytes report nothing to the sink.
    QVERIFY(m_sink->calls.isEmpty());
    // The handler answers true with 0 bytes: the body ends.
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_FALSE);
    QCOMPARE(read, ULONG(0));
    // The end of the body is reported exactly once: a final data report, then a success result.
    QCOMPARE(m_sink->calls, QStringList({"ReportData 0xc 0 0", "ReportResult 0x0 0 (null)"}));
    // Reading past the end stays S_FALSE and adds no reports.
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_FALSE);
    QCOMPARE(m_sink->calls.size(), 2);
}

void TestkesUrlMonWbaResourceHandler::testCallbackAfterTerminate()
{
    m_factory->handler->continueAtOnce = false;
    QCOMPARE(start(), S_OK);
    QCOMPARE(m_protocol->Terminate(0), S_OK);
    // The handler still holds its callback; it no longer reaches urlmon or the handler.
    m_factory->handler->callback->Continue();
    // After Terminate, the late Continue reaches neither the sink nor GetResponseHeaders.
    QVERIFY(m_sink->calls.isEmpty());
    QCOMPARE(m_factory->handler->headerRequests, 0);
}

void TestkesUrlMonWbaResourceHandler::testReadAfterTerminate()
{
    QCOMPARE(start(), S_OK);
    QCOMPARE(m_protocol->Terminate(0), S_OK);
    char buffer[8];
    // read starts at 5 so the check shows Read clears it after Terminate.
    ULONG read = 5;
    QCOMPARE(m_protocol->Read(buffer, sizeof buffer, &read), S_FALSE);
    QCOMPARE(read, ULONG(0));
}

void TestkesUrlMonWbaResourceHandler::testAbortBeforeFinish()
{
    m_factory->handler->continueAtOnce = false;
    QCOMPARE(start(), S_OK);
    // Aborting a running request cancels the handler once and reports a last data chunk, then a
    // result carrying the Abort HRESULT (E_ABORT, 0x80004004).
    QCOMPARE(m_protocol->Abort(E_ABORT, 0), S_OK);
    QCOMPARE(m_factory->handler->cancels, 1);
    QCOMPARE(m_sink->calls, QStringList({"ReportData 0xd 0 0", "ReportResult 0x80004004 0 (null)"}));
}

void TestkesUrlMonWbaResourceHandler::testAbortAfterFinish()
{
    QCOMPARE(start(), S_OK);
    char buffer[8];
    ULONG read = 0;
    // Reads until the body is finished and its result reported.
    while (m_protocol->Read(buffer, sizeof buffer, &read) == S_OK) {
    }
    const QStringList calls = m_sink->calls;
    // Once the result is reported, Abort adds nothing.
    QCOMPARE(m_protocol->Abort(E_ABORT, 0), S_OK);
    QCOMPARE(m_sink->calls, calls);
}

void TestkesUrlMonWbaResourceHandler::testAbortAfterTerminate()
{
    QCOMPARE(start(), S_OK);
    QCOMPARE(m_protocol->Terminate(0), S_OK);
    const QStringList calls = m_sink->calls;
    // After Terminate, Abort still succeeds, reports nothing and does not cancel the handler.
    QCOMPARE(m_protocol->Abort(E_ABORT, 0), S_OK);
    QCOMPARE(m_sink->calls, calls);
    QCOMPARE(m_factory->handler->cancels, 0);
}

void TestkesUrlMonWbaResourceHandler::testAbortWithoutHandler()
{
    // Abort before any Start, and after a refused Start, has no handler to cancel and reports
    // nothing.
    QCOMPARE(m_protocol->Abort(E_ABORT, 0), S_OK);
    m_factory->canHandle = false;
    QCOMPARE(start(), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_protocol->Abort(E_ABORT, 0), S_OK);
    QVERIFY(m_sink->calls.isEmpty());
}

void TestkesUrlMonWbaResourceHandler::testParseUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text");
    const QString url = "https://local_ui/dir/index.html?x=1";
    // Canonical, friendly and document forms return the URL unchanged.
    QTest::addRow("canonicalize") << url << int(PARSE_CANONICALIZE) << url;
    QTest::addRow("friendly") << url << int(PARSE_FRIENDLY) << url;
    QTest::addRow("document") << url << int(PARSE_DOCUMENT) << url;
    // The security URL and the root document are scheme and host joined by "://", with no path or
    // query.
    QTest::addRow("security URL") << url << int(PARSE_SECURITY_URL) << "https://local_ui";
    QTest::addRow("root document") << url << int(PARSE_ROOTDOCUMENT) << "https://local_ui";
    // Server, site and domain give just the host.
    QTest::addRow("server") << url << int(PARSE_SERVER) << "local_ui";
    QTest::addRow("site") << url << int(PARSE_SITE) << "local_ui";
    QTest::addRow("domain") << url << int(PARSE_DOMAIN) << "local_ui";
    QTest::addRow("schema") << url << int(PARSE_SCHEMA) << "https";
    // The security domain joins scheme and host with a single colon.
    QTest::addRow("security domain") << url << int(PARSE_SECURITY_DOMAIN) << "https:local_ui";
    // A string with neither scheme nor host still gives the "://" separator with nothing around
    // it.
    QTest::addRow("no URL") << "word" << int(PARSE_SECURITY_URL) << "://";
}

void TestkesUrlMonWbaResourceHandler::testParseUrl()
{
    QFETCH(QString, url);
    QFETCH(int, action);
    const std::wstring text = url.toStdWString();
    wchar_t result[100] = {};
    DWORD length = 0;
    QCOMPARE(m_protocol->ParseUrl(text.c_str(), PARSEACTION(action), 0, result, 100, &length, 0), S_OK);
    QTEST(QString::fromWCharArray(result), "text");
    // The length counts the terminating null: "https" gives 6.
    QCOMPARE(length, DWORD(QString::fromWCharArray(result).size() + 1));
}

void TestkesUrlMonWbaResourceHandler::testParseUrlShortBuffer()
{
    // The buffer is pre-filled so the test can see whether a failed call wrote to it.
    wchar_t result[6] = {L'x', L'x', L'x', 0, 0, 0};
    DWORD length = 99;
    // "https" needs 6 characters with its null, so a size of 3 fails, leaving both the buffer and
    // the length as they were.
    QCOMPARE(m_protocol->ParseUrl(L"https://api/", PARSE_SCHEMA, 0, result, 3, &length, 0), kInsufficientBufferResult);
    QCOMPARE(QString::fromWCharArray(result), QString("xxx"));
    QCOMPARE(length, DWORD(99));
    // A buffer of exactly 6 is enough, and the length includes the null.
    QCOMPARE(m_protocol->ParseUrl(L"https://api/", PARSE_SCHEMA, 0, result, 6, &length, 0), S_OK);
    QCOMPARE(QString::fromWCharArray(result), QString("https"));
    QCOMPARE(length, DWORD(6));
}

void TestkesUrlMonWbaResourceHandler::testOtherInfoLeftToSession()
{
    wchar_t result[100];
    DWORD length = 0;
    // ParseUrl actions outside the set above, CombineUrl, CompareUrl and QueryInfo all decline
    // with INET_E_DEFAULT_ACTION.
    QCOMPARE(m_protocol->ParseUrl(L"https://api/", PARSE_ENCODE, 0, result, 100, &length, 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_protocol->CombineUrl(L"https://api/", L"x", 0, result, 100, &length, 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_protocol->CompareUrl(L"https://api/", L"https://api/", 0), INET_E_DEFAULT_ACTION);
    QCOMPARE(m_protocol->QueryInfo(L"https://api/", 1, 0, result, 100, &length, 0), INET_E_DEFAULT_ACTION);
    // Continue is not implemented, while locking and unlocking succeed without doing anything
    // checked here.
    QCOMPARE(m_protocol->Continue(nullptr), E_NOTIMPL);
    QCOMPARE(m_protocol->LockRequest(0), S_OK);
    QCOMPARE(m_protocol->UnlockRequest(), S_OK);
}

void TestkesUrlMonWbaResourceHandler::testClassFactory()
{
    kesUlrMonWbaSchemeHandlerFactory* classFactory = kesUlrMonWbaSchemeHandlerFactory::create(nullptr, m_factory);
    IInternetProtocol* protocol = nullptr;
    // The class factory makes a new protocol object for each CreateInstance; the protocol is
    // released before the factory.
    QCOMPARE(classFactory->CreateInstance(nullptr, IID_IInternetProtocol, reinterpret_cast<void**>(&protocol)), S_OK);
    QVERIFY(protocol);
    IInternetProtocolInfo* info = nullptr;
    // The same object also answers for IInternetProtocolInfo.
    QCOMPARE(protocol->QueryInterface(IID_IInternetProtocolInfo, reinterpret_cast<void**>(&info)), S_OK);
    info->Release();
    // The new object carries the host's factory.
    QCOMPARE(protocol->Start(L"https://local_ui/index.html", m_sink, m_sink, 0, 0), S_OK);
    // Create is called on the host's factory given to the class factory.
    QCOMPARE(m_factory->createCalls, 1);
    protocol->Terminate(0);
    protocol->Release();

    void* none = this;
    // An interface the protocol lacks gives E_NOINTERFACE, and the out pointer, pre-set to
    // non-null, is cleared.
    QCOMPARE(classFactory->CreateInstance(nullptr, IID_IServiceProvider, &none), E_NOINTERFACE);
    QCOMPARE(none, nullptr);
    // LockServer is not implemented.
    QCOMPARE(classFactory->LockServer(1), E_NOTIMPL);
    QCOMPARE(classFactory->Release(), ULONG(0));
}

void TestkesUrlMonWbaResourceHandler::testClassFactoryAggregates()
{
    kesUlrMonWbaSchemeHandlerFactory* classFactory = kesUlrMonWbaSchemeHandlerFactory::create(nullptr, m_factory);
    RecordingProtocolSink* outer = RecordingProtocolSink::create(nullptr);
    void* object = this;
    QCOMPARE(
        classFactory->CreateInstance(outer->innerUnknown(), IID_IInternetProtocol, &object), CLASS_E_NOAGGREGATION);
    QCOMPARE(object, nullptr);
    IUnknown* inner = nullptr;
    // Asked for IID_IUnknown with an outer object, the factory returns the inner unknown, which
    // controls the protocol's own lifetime.
    QCOMPARE(classFactory->CreateInstance(
                 static_cast<IInternetProtocolSink*>(outer), IID_IUnknown, reinterpret_cast<void**>(&inner)),
        S_OK);
    IInternetProtocol* protocol = nullptr;
    // The inner unknown's QueryInterface hands out the protocol interface.
    QCOMPARE(inner->QueryInterface(IID_IInternetProtocol, reinterpret_cast<void**>(&protocol)), S_OK);
    // The protocol's identity is the outer object's.
    void* identity = nullptr;
    QCOMPARE(protocol->QueryInterface(IID_IUnknown, &identity), S_OK);
    // Querying IUnknown through the protocol gives the outer object's pointer, as aggregation
    // requires.
    QCOMPARE(identity, static_cast<void*>(static_cast<IInternetProtocolSink*>(outer)));
    static_cast<IUnknown*>(identity)->Release();
    // Releasing the protocol goes to the outer object's count.
    protocol->Release();
    // The inner unknown's count ends at 0 here, since the only reference left on it is the one
    // CreateInstance returned.
    QCOMPARE(inner->Release(), ULONG(0));
    outer->Release();
    classFactory->Release();
}

// QTEST_APPLESS_MAIN creates no QApplication; these tests run without an event loop.
QTEST_APPLESS_MAIN(TestkesUrlMonWbaResourceHandler)
#include "TestkesUrlMonWbaResourceHandler.moc"
