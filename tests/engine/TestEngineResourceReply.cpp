// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <QApplication>
#include <QTest>
#include <QUrlQuery>

#include "engine/BytesResourceHandler.h"
#include "engine/CefBrowser.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefClient.h"
#include "engine/CefEngineApi.h"
#include "engine/CefResourceHandler.h"
#include "engine/CefSchemeHandlerFactory.h"
#include "engine/NullCefClient.h"
#include "support/TestHttpServer.h"

namespace
{
constexpr int kWaitMs = 30000;

/** The body of "/size/<n>": letters, so that a page's text has one character per byte. */
QByteArray bodyOfSize(int size)
{
    QByteArray body(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    }
    return body;
}

/** The checksum the page computes over the text it read. */
quint32 checksum(const QByteArray& text)
{
    quint32 sum = 0;
    for (const char c : text) {
        sum = sum * 31 + static_cast<unsigned char>(c);
    }
    return sum;
}

/** The page's host "https://files": its pages and the answers they read. */
class FilesFactory : public CefSchemeHandlerFactory
{
public:
    QByteArray page;

    CefRefPtr<CefResourceHandler> Create(
        CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&, CefRefPtr<CefRequest> request) override
    {
        const QUrl url(QString::fromStdWString(request->GetURL()));
        const QString path = url.path();
        if (path == QLatin1String("/page.html")) {
            return new BytesResourceHandler(page, "text/html");
        }
        if (path.startsWith(QLatin1String("/size/"))) {
            const QByteArray body = bodyOfSize(path.mid(6).toInt());
            return new BytesResourceHandler(body, "text/plain");
        }
        if (path == QLatin1String("/short")) {
            // The length promised, then half of it and the end: as a file cut while it is served.
            return new BytesResourceHandler(bodyOfSize(500), "text/plain", 1000);
        }
        if (path == QLatin1String("/held")) {
            return new BytesResourceHandler(QByteArray(), "text/plain", 100000, BytesResourceHandler::Delivery::Held);
        }
        return nullptr;
    }
};

// Reports to the test's server with an image beacon: "/report?<name>=<value>".
const QString kReportScript = QStringLiteral(R"(<script>
var REPORT = '%1';
function report(name, value) { new Image().src = REPORT + '/report?' + name + '=' + encodeURIComponent(value); }
</script>)");
} // namespace

/**
 * Answers of the application's resource handlers as the page reads them through the engine's
 * reply: whole, in order, failed when cut short, and aborted in flight without harm.
 */
class TestEngineResourceReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void testAnswerArrivesWhole_data();
    void testAnswerArrivesWhole();
    void testAnswerCutShortFails();
    void testAbortedRequestsAndReloads();

private:
    /** Opens the page with script, and waits for its report called name. */
    QString runPage(const QString& script, const QString& name);

    TestHttpServer m_server;
    CefRefPtr<FilesFactory> m_factory;
    bool m_running = false;
};

void TestEngineResourceReply::initTestCase()
{
    QVERIFY(m_server.start());
    CefSettings settings;
    settings.log_severity = LOGSEVERITY_DISABLE;
    QCOMPARE(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), -1);
    QVERIFY(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    m_running = true;
    m_factory = new FilesFactory();
    QVERIFY(CefRegisterSchemeHandlerFactory(L"https", L"files", m_factory));
}

void TestEngineResourceReply::cleanupTestCase()
{
    if (m_running) {
        CefShutdown();
    }
}

void TestEngineResourceReply::init()
{
    m_server.setPage(QStringLiteral("/report"), "");
}

QString TestEngineResourceReply::runPage(const QString& script, const QString& name)
{
    const QList<TestHttpServer::Request> before = m_server.requests();
    m_factory->page = (QStringLiteral("<html><head>")
        + kReportScript.arg(m_server.url(QStringLiteral("/")).toString(QUrl::RemovePath))
        + QStringLiteral("</head><body><script>") + script + QStringLiteral("</script></body></html>"))
                          .toUtf8();
    CefWindowInfo info;
    info.width = 300;
    info.height = 200;
    // Each page gets a browser of its own, closed when the engine stops.
    if (!CefBrowserHost::CreateBrowser(info, new NullCefClient(), L"https://files/page.html", {}, nullptr)) {
        return QStringLiteral("no browser");
    }
    QString value;
    (void)QTest::qWaitFor(
        [&]() {
            const QList<TestHttpServer::Request> requests = m_server.requests();
            for (int i = before.size(); i < requests.size(); ++i) {
                const QUrl target(QString::fromUtf8(requests.at(i).target));
                const QUrlQuery query(target);
                if (target.path() == QLatin1String("/report") && query.hasQueryItem(name)) {
                    value = query.queryItemValue(name, QUrl::FullyDecoded);
                    return true;
                }
            }
            return false;
        },
        kWaitMs);
    return value;
}

void TestEngineResourceReply::testAnswerArrivesWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addRow("empty") << 0;
    QTest::addRow("one byte") << 1;
    QTest::addRow("one block") << 32 * 1024;
    QTest::addRow("one block and one byte") << 32 * 1024 + 1;
    QTest::addRow("several megabytes") << 3 * 1024 * 1024 + 17;
}

void TestEngineResourceReply::testAnswerArrivesWhole()
{
    QFETCH(int, size);
    const QString result = runPage(QStringLiteral(R"(
var x = new XMLHttpRequest();
x.onloadend = function () {
    var sum = 0;
    for (var i = 0; i < x.responseText.length; ++i) { sum = (Math.imul(sum, 31) + x.responseText.charCodeAt(i)) >>> 0; }
    report('read', x.status + ':' + x.responseText.length + ':' + sum);
};
x.open('GET', '/size/%1');
x.send();)")
                                       .arg(size),
        QStringLiteral("read"));
    QCOMPARE(result, QStringLiteral("200:%1:%2").arg(size).arg(checksum(bodyOfSize(size))));
}

void TestEngineResourceReply::testAnswerCutShortFails()
{
    const QString result = runPage(QStringLiteral(R"(
var x = new XMLHttpRequest();
x.onload = function () { report('read', 'loaded ' + x.status + ':' + x.responseText.length); };
x.onerror = function () { report('read', 'failed'); };
x.open('GET', '/short');
x.send();)"),
        QStringLiteral("read"));
    QCOMPARE(result, QStringLiteral("failed"));
}

void TestEngineResourceReply::testAbortedRequestsAndReloads()
{
    // Requests held open, half of them aborted at once, a large answer in flight, and the page
    // loaded again and again over all of them: the engine lets go of every one cleanly.
    const QString result = runPage(QStringLiteral(R"(
var round = Number(location.hash.slice(1)) || 0;
var held = [];
for (var i = 0; i < 10; ++i) {
    var x = new XMLHttpRequest();
    x.open('GET', '/held?' + round + '-' + i);
    x.send();
    held.push(x);
}
for (var j = 0; j < 5; ++j) { held[j].abort(); }
var large = new XMLHttpRequest();
large.onprogress = function () { large.abort(); };
large.open('GET', '/size/2000000');
large.send();
setTimeout(function () {
    if (round < 5) {
        location.hash = String(round + 1);
        location.reload();
    } else {
        var last = new XMLHttpRequest();
        last.onloadend = function () { report('done', last.status + ':' + last.responseText.length); };
        last.open('GET', '/size/10');
        last.send();
    }
}, 30);)"),
        QStringLiteral("done"));
    QCOMPARE(result, QStringLiteral("200:10"));
}

QTEST_MAIN(TestEngineResourceReply)
#include "TestEngineResourceReply.moc"
