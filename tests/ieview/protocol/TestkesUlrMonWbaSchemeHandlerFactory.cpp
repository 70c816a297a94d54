// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <thread>
#include <vector>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include "client/rpc/RPCObjectT.h"
#include "client/rpc/RPCPendingResult.h"
#include "client/rpc/WBAResourceHandlerMgr.h"
#include "client/rpc/WbaFsRequestsHandlersFactory.h"
#include "client/rpc/WbaQcjSchemeHandlerFactory.h"
#include "client/rpc/WbaSchemeHandlerFactoriesManager.h"
#include "ieview/kesWbaEntryImpl.h"
#include "wba/SchemeInfo.h"
#include "webcontrol/InternetSession.h"
#include "webcontrol/ProtocolNetworkAccessManager.h"

/** The web UI's call target: echoes its arguments back. */
class TestEchoObject : public RPCObjectT<TestEchoObject>
{
    Q_OBJECT

public:
    using RPCObjectT<TestEchoObject>::RPCObjectT;

    ~TestEchoObject() override
    {
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    Q_INVOKABLE bool open_link(Value arguments, Value& result)
    {
        result = arguments;
        return true;
    }

    /** Echoes its arguments once a thread of its own has them, as a method that asks the desktop. */
    Q_INVOKABLE bool answer_later(Value arguments, Value& result)
    {
        return later(true, arguments, result);
    }

    /** Fails once a thread of its own says so. */
    Q_INVOKABLE bool fail_later(Value /*arguments*/, Value& result)
    {
        return later(false, Value(), result);
    }

    /** Promises an answer that never comes. */
    Q_INVOKABLE bool never_answer(Value /*arguments*/, Value& result)
    {
        m_neverFinished = std::make_shared<RPCPendingResult>();
        result = RPCPendingResult::wrap(m_neverFinished);
        return true;
    }

private:
    bool later(bool ok, const Value& answer, Value& result)
    {
        const auto pending = std::make_shared<RPCPendingResult>();
        m_workers.emplace_back([pending, ok, answer]() { pending->finish(ok, answer); });
        result = RPCPendingResult::wrap(pending);
        return true;
    }

    std::vector<std::thread> m_workers;
    std::shared_ptr<RPCPendingResult> m_neverFinished;
};

namespace
{
constexpr char kIndex[] = "<html><head><title>start</title></head><body><p id='text'>local page</p></body></html>";

/** Script that posts body to url and keeps the status and the answer in window.answer. */
QString postScript(const QString& url, const QString& body)
{
    return QStringLiteral("var x = new XMLHttpRequest();"
                          "x.onreadystatechange = function() {"
                          "  if (x.readyState === 4) { window.answer = x.status + ' ' + x.responseText; }"
                          "};"
                          "x.open('POST', '%1'); x.setRequestHeader('Content-Type', 'application/json');"
                          "x.send('%2');")
        .arg(url, body);
}

/**
 * Script that posts body to url and waits for the answer: its value is the status and the answer,
 * or "failed" and the status when the request failed.
 */
QString waitingPostScript(const QString& url, const QString& body)
{
    return QStringLiteral("(function () { var x = new XMLHttpRequest();"
                          "x.open('POST', '%1', false); x.setRequestHeader('Content-Type', 'application/json');"
                          "try { x.send('%2'); } catch (e) { return 'failed ' + x.status; }"
                          "return x.status + ' ' + x.responseText; })()")
        .arg(url, body);
}
} // namespace

/**
 * Requests of a page in the real engine reach tavdesk's own scheme factories through the entry's
 * custom scheme and the pluggable protocol: the local UI file server and the RPC endpoint.
 */
class TestkesUlrMonWbaSchemeHandlerFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void testLocalFileServed();
    void testMissingLocalFile();
    void testPostReachesRpcEndpoint_data();
    void testPostReachesRpcEndpoint();
    void testWaitingCallGetsLateAnswer_data();
    void testWaitingCallGetsLateAnswer();

private:
    bool load(const QString& url);

    QTemporaryDir m_localUi;
    kesWbaEntryImpl m_entry;
    QSharedPointer<WBAResourceHandlerMgr> m_handlers;
    std::unique_ptr<QWebPage> m_page;
    ProtocolNetworkAccessManager* m_network = nullptr;
};

void TestkesUlrMonWbaSchemeHandlerFactory::initTestCase()
{
    QVERIFY(m_localUi.isValid());
    QFile index(m_localUi.filePath("index.html"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(kIndex);
    index.close();

    m_handlers = QSharedPointer<WBAResourceHandlerMgr>::create(false);
    m_handlers->setRoot(QSharedPointer<TestEchoObject>::create());
    auto files = std::make_shared<WbaFsRequestsHandlersFactory>();
    files->add(QStringLiteral("local_ui"), QDir(m_localUi.path()));
    auto factories = std::make_shared<WbaSchemeHandlerFactoriesManager>();
    factories->add(std::make_shared<WbaQcjSchemeHandlerFactory>(m_handlers));
    factories->add(files);

    WBA::SchemeInfo scheme;
    scheme.scheme = L"https";
    scheme.factory = factories;
    m_entry.AddCustomScheme(scheme);
}

void TestkesUlrMonWbaSchemeHandlerFactory::cleanupTestCase()
{
    // The session keeps its registrations for the process; this one goes with the test.
    if (IClassFactory* factory = InternetSession::instance().nameSpaceFactory(L"https")) {
        InternetSession::instance().UnregisterNameSpace(factory, L"https");
        factory->Release();
    }
}

void TestkesUlrMonWbaSchemeHandlerFactory::init()
{
    m_page = std::make_unique<QWebPage>();
    m_network = new ProtocolNetworkAccessManager(m_page.get());
    m_page->setNetworkAccessManager(m_network);
}

void TestkesUlrMonWbaSchemeHandlerFactory::cleanup()
{
    m_page.reset();
}

bool TestkesUlrMonWbaSchemeHandlerFactory::load(const QString& url)
{
    QSignalSpy finished(m_page->mainFrame(), &QWebFrame::loadFinished);
    m_page->mainFrame()->load(QUrl(url));
    return finished.wait(20000) && finished.first().first().toBool();
}

void TestkesUlrMonWbaSchemeHandlerFactory::testLocalFileServed()
{
    QVERIFY(load("https://local_ui/index.html"));
    QCOMPARE(m_page->mainFrame()->title(), QString("start"));
    QCOMPARE(m_page->mainFrame()->evaluateJavaScript("document.getElementById('text').textContent").toString(),
        QString("local page"));
}

void TestkesUlrMonWbaSchemeHandlerFactory::testMissingLocalFile()
{
    QVERIFY(load("https://local_ui/index.html"));
    m_page->mainFrame()->evaluateJavaScript("var m = new XMLHttpRequest(); m.onreadystatechange = function() {"
                                            "  if (m.readyState === 4) { document.title = 'status ' + m.status; } };"
                                            "m.open('GET', 'https://local_ui/missing.html'); m.send();");
    QTRY_COMPARE_WITH_TIMEOUT(m_page->mainFrame()->title(), QString("status 404"), 20000);
}

void TestkesUlrMonWbaSchemeHandlerFactory::testPostReachesRpcEndpoint_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("answer");
    QTest::addRow("a call") << "https://api/open-link"
                            << "[1]"
                            << "200 [\n    1\n]\n";
    QTest::addRow("a text argument") << "https://api/open-link"
                                     << "[\"https://example.test/\"]"
                                     << "200 [\n    \"https://example.test/\"\n]\n";
    QTest::addRow("no such method") << "https://api/nosuch"
                                    << "[1]"
                                    << "400 ";
}

void TestkesUlrMonWbaSchemeHandlerFactory::testPostReachesRpcEndpoint()
{
    QFETCH(QString, url);
    QFETCH(QString, body);
    QVERIFY(load("https://local_ui/index.html"));
    m_page->mainFrame()->evaluateJavaScript(postScript(url, body));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->mainFrame()->evaluateJavaScript("window.answer").isValid(), 20000);
    QTEST(m_page->mainFrame()->evaluateJavaScript("window.answer").toString(), "answer");
}

void TestkesUlrMonWbaSchemeHandlerFactory::testWaitingCallGetsLateAnswer_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("answer");
    QTest::addRow("answered on another thread") << "https://api/answer-later" << true << "200 [\n    1\n]\n";
    QTest::addRow("failed on another thread") << "https://api/fail-later" << true << "400 ";
    // Given up once the page has waited long enough: the page goes on with a failed call.
    QTest::addRow("never answered") << "https://api/never-answer" << false << "failed 0";
}

void TestkesUlrMonWbaSchemeHandlerFactory::testWaitingCallGetsLateAnswer()
{
    QFETCH(QString, url);
    QFETCH(bool, answers);
    QVERIFY(load("https://local_ui/index.html"));
    if (!answers) {
        m_network->setSynchronousWaitLimit(500);
    }
    // The page's script stands still in the call until the answer is there.
    QTEST(m_page->mainFrame()->evaluateJavaScript(waitingPostScript(url, "[1]")).toString(), "answer");
    // The handler is let go also when the answer never came.
    QTRY_COMPARE_WITH_TIMEOUT(m_handlers->activeHandlerCount(), 0, 20000);
}

QTEST_MAIN(TestkesUlrMonWbaSchemeHandlerFactory)
#include "TestkesUlrMonWbaSchemeHandlerFactory.moc"
