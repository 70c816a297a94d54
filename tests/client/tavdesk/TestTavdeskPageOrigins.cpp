// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QFile>
#include <QTest>
#include <QUrlQuery>

#include "support/TavdeskProcessFixture.h"
#include "support/TestHttpServer.h"
#include "support/TestWait.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;

// Calls the program and a file of the web UI, and reports what came back to the page's own
// server as an image beacon, which any page may send: "/report?<name>=<status>:<body>".
const QByteArray kProbeScript = R"(<script>
function report(name, text) {
    new Image().src = REPORT + '/report?' + name + '=' + encodeURIComponent(text);
}
function probe(name, method, url) {
    var x = new XMLHttpRequest();
    x.onloadend = function () { report(name, x.status + ':' + (x.status === 200 ? x.responseText : '')); };
    try {
        x.open(method, url, true);
        x.send(method === 'POST' ? '[]' : null);
    } catch (e) {
        report(name, 'threw');
    }
}
function probeAll(prefix) {
    probe(prefix + 'call', 'POST', 'http://api/app/uuid');
    probe(prefix + 'read', 'GET', 'http://local_ui/index.html');
}
</script>)";

// Builds a page whose REPORT is the origin of reportTo, with the probe script in its head and any
// extra markup in its body, and runs probeAll(prefix), so its results are named prefix plus "call"
// or "read": with prefix "own" they come back as "owncall" and "ownread".
QByteArray pageProbing(const QUrl& reportTo, const QByteArray& prefix, const QByteArray& extra = QByteArray())
{
    return "<html><head><script>var REPORT = '" + reportTo.toString(QUrl::RemovePath).toUtf8() + "';</script>"
        + kProbeScript + "</head><body>" + extra + "<script>probeAll('" + prefix + "');</script></body></html>";
}
} // namespace

/**
 * The real tavdesk showing a web UI of a loopback server, with frames and pages of another origin:
 * only the web UI's own pages reach the program, and the other site never learns the
 * installation id. Each run on an X server of its own.
 */
class TestTavdeskPageOrigins : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testOnlyTheWebUiOriginReachesTheProgram();
    void testPageNavigatedToCannotCall();
    void testPopupsWithoutClickOpenNothing();

private:
    // sawInstallationId searches for this value without its first and last characters.
    QString uuid();
    /** The values the pages reported to server so far, by name. */
    static QHash<QString, QString> reports(const TestHttpServer& server);
    /** Whether anything server received names the installation id. */
    bool sawInstallationId(const TestHttpServer& server);

    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    // Serves the web UI's pages and receives the reports of every probe that reports to the web
    // UI's origin.
    std::unique_ptr<TestHttpServer> m_ui;
    // A second loopback server on another port, standing for another site; the third-party frame
    // reports here.
    std::unique_ptr<TestHttpServer> m_other;
};

// Each test sets its own /desktop_init/ page before it starts tavdesk, since webUiUrl points
// there.
void TestTavdeskPageOrigins::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    // The desktop's opener is a recorder.
    QVERIFY(m_tavdesk->recordDesktopOpener());
    m_ui = std::make_unique<TestHttpServer>();
    QVERIFY(m_ui->start());
    // Another port of the same address is another origin, as another site would be.
    m_other = std::make_unique<TestHttpServer>();
    QVERIFY(m_other->start());
    m_tavdesk->settings().setValue(QStringLiteral("webUiUrl"), m_ui->url(QStringLiteral("/desktop_init/")).toString());
}

void TestTavdeskPageOrigins::cleanup()
{
    // The fixture goes first, then the servers that its pages were talking to.
    m_tavdesk.reset();
    m_other.reset();
    m_ui.reset();
}

QString TestTavdeskPageOrigins::uuid()
{
    return m_tavdesk->installationId();
}

// A later report of the same name overwrites an earlier one.
QHash<QString, QString> TestTavdeskPageOrigins::reports(const TestHttpServer& server)
{
    QHash<QString, QString> values;
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        const QUrl target(QString::fromUtf8(request.target));
        // Page, frame and image fetches share the server's request list with the reports and are
        // passed over here.
        if (target.path() != QLatin1String("/report")) {
            continue;
        }
        // Fully decoding undoes encodeURIComponent, so "owncall=200%3A..." yields the key
        // "owncall" and a value beginning "200:".
        const auto items = QUrlQuery(target).queryItems(QUrl::FullyDecoded);
        for (const auto& item : items) {
            values.insert(item.first, item.second);
        }
    }
    return values;
}

// Joins each request's target, body and its headers as "key: value" lines, percent-decodes the
// lot, and looks for the id as is and in upper case, so an id sent URL-encoded or in another case
// still counts.
bool TestTavdeskPageOrigins::sawInstallationId(const TestHttpServer& server)
{
    const QString id = uuid();
    // An id of n characters leaves the n - 2 between its first and last character.
    const QByteArray bare = id.mid(1, id.size() - 2).toLatin1();
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        QByteArray everything = request.target + request.body;
        for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header) {
            everything += header.key() + ": " + header.value() + "\n";
        }
        const QByteArray decoded = QByteArray::fromPercentEncoding(everything);
        // An empty search text never counts as a sighting.
        if (!bare.isEmpty() && (decoded.contains(bare) || decoded.toUpper().contains(bare.toUpper()))) {
            return true;
        }
    }
    return false;
}

// One load of the web UI page runs five probing pages: the page itself, a same-origin frame, a
// frame of the other server, a sandboxed frame and a data: frame, beside an image from the other
// server.
void TestTavdeskPageOrigins::testOnlyTheWebUiOriginReachesTheProgram()
{
    const QUrl ui = m_ui->url(QStringLiteral("/"));
    const QUrl other = m_other->url(QStringLiteral("/"));
    // The data: frame carries its whole page in the URL and reports to the web UI's server, so its
    // results join the web UI's reports.
    const QByteArray dataFrame
        = "data:text/html," + QUrl::toPercentEncoding(QString::fromUtf8(pageProbing(ui, "data")));
    const QByteArray frames = "<iframe src='/same.html'></iframe>"
                              "<iframe src='"
        + m_other->url(QStringLiteral("/third.html")).toEncoded()
        + "'></iframe>"
          "<iframe sandbox='allow-scripts' src='/sandboxed.html'></iframe>"
          "<iframe src='"
        + dataFrame
        + "'></iframe>"
          "<img src='"
        + m_other->url(QStringLiteral("/pixel.png")).toEncoded() + "'>";
    // All pages must be in place before the start, as the program loads /desktop_init/ at once.
    m_ui->setPage(QStringLiteral("/desktop_init/"), pageProbing(ui, "own", frames));
    m_ui->setPage(QStringLiteral("/same.html"), pageProbing(ui, "same"));
    m_ui->setPage(QStringLiteral("/sandboxed.html"), pageProbing(ui, "sandboxed"));
    m_other->setPage(QStringLiteral("/third.html"), pageProbing(other, "third"));
    QVERIFY(m_tavdesk->start());

    // Four pages report to the web UI's server, each with a call and a read.
    const QStringList fromUi {QStringLiteral("owncall"), QStringLiteral("ownread"), QStringLiteral("samecall"),
        QStringLiteral("sameread"), QStringLiteral("sandboxedcall"), QStringLiteral("sandboxedread"),
        QStringLiteral("datacall"), QStringLiteral("dataread")};
    const auto allIn = [](const QHash<QString, QString>& values, const QStringList& names) {
        for (const QString& name : names) {
            if (!values.contains(name)) {
                return false;
            }
        }
        return true;
    };
    // A blocked request still ends in onloadend with a status other than 200, and one that throws
    // reports "threw", so this wait ends even when every probe is refused.
    QTRY_VERIFY_WITH_TIMEOUT(allIn(reports(*m_ui), fromUi), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        allIn(reports(*m_other), {QStringLiteral("thirdcall"), QStringLiteral("thirdread")}), kWaitMs);
    const QHash<QString, QString> mine = reports(*m_ui);
    const QHash<QString, QString> theirs = reports(*m_other);

    // The web UI's page and its same-origin frame reach the program and its files.
    const QString id = uuid();
    QVERIFY(!id.isEmpty());
    // The call answers with the installation id, which is how a successful call is told apart from
    // some other 200.
    for (const char* name : {"owncall", "samecall"}) {
        QVERIFY2(mine.value(QLatin1String(name)).startsWith(QLatin1String("200:")),
            qPrintable(mine.value(QLatin1String(name))));
        QVERIFY2(mine.value(QLatin1String(name)).contains(id), qPrintable(mine.value(QLatin1String(name))));
    }
    for (const char* name : {"ownread", "sameread"}) {
        QVERIFY2(mine.value(QLatin1String(name)).startsWith(QLatin1String("200:")),
            qPrintable(mine.value(QLatin1String(name))));
    }
    // Sandboxed and data frames, of no origin, and a frame of another site get no answer.
    for (const char* name : {"sandboxedcall", "sandboxedread", "datacall", "dataread"}) {
        // A result other than 200 carries only "status:" and no body, so the id can appear only
        // after a 200.
        QVERIFY2(!mine.value(QLatin1String(name)).startsWith(QLatin1String("200:")), name);
        QVERIFY2(!mine.value(QLatin1String(name)).contains(id), name);
    }
    for (const char* name : {"thirdcall", "thirdread"}) {
        // The third-party frame's results reach only its own server.
        QVERIFY2(!theirs.value(QLatin1String(name)).startsWith(QLatin1String("200:")), name);
    }
    // Neither the frame's nor the image's request told the other site the installation id.
    QVERIFY(!sawInstallationId(*m_other));
}

void TestTavdeskPageOrigins::testPageNavigatedToCannotCall()
{
    const QUrl other = m_other->url(QStringLiteral("/"));
    // The web UI page sends the top-level window away to the other server at once, before it
    // probes anything itself.
    m_ui->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>location.href = '" + m_other->url(QStringLiteral("/away.html")).toEncoded()
            + "';</script></body></html>");
    m_other->setPage(QStringLiteral("/away.html"), pageProbing(other, "away"));
    QVERIFY(m_tavdesk->start());
    // The snapshot that met the condition is the one checked, so both values come from the same
    // moment.
    const auto reported = TestWait::forSnapshot([this]() { return reports(*m_other); },
        [](const QHash<QString, QString>& values) {
            return values.contains(QStringLiteral("awaycall")) && values.contains(QStringLiteral("awayread"));
        },
        kWaitMs);
    QVERIFY(reported.satisfied);
    const QHash<QString, QString>& theirs = reported.value;
    QVERIFY2(!theirs.value(QStringLiteral("awaycall")).startsWith(QLatin1String("200:")),
        qPrintable(theirs.value(QStringLiteral("awaycall"))));
    QVERIFY2(!theirs.value(QStringLiteral("awayread")).startsWith(QLatin1String("200:")),
        qPrintable(theirs.value(QStringLiteral("awayread"))));
    QVERIFY(!sawInstallationId(*m_other));
}

void TestTavdeskPageOrigins::testPopupsWithoutClickOpenNothing()
{
    // Five window.open calls run at load with no user gesture; 100 ms later a mailto: open is
    // tried and then the /tried beacon is requested.
    m_ui->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>\n"
        "for (var i = 0; i < 5; ++i) { window.open('http://www.tavora.example/place/' + i); }\n"
        "setTimeout(function () { window.open('mailto:help@tavora.example'); new Image().src = '/tried'; }, 100);\n"
        "</script></body></html>");
    QVERIFY(m_tavdesk->start());
    // The lambda is called anew each time the macro checks, so it sees the server's current
    // requests.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this]() {
            const QList<TestHttpServer::Request> requests = m_ui->requests();
            for (const TestHttpServer::Request& request : requests) {
                if (request.target == "/tried") {
                    return true;
                }
            }
            return false;
        }(),
        kWaitMs);
    // The desktop's opener would have been started at once.
    QTest::qWait(1000);
    // A second after /tried arrived, no record file means none of the six opens was passed to the
    // desktop's opener.
    QVERIFY(!QFile::exists(m_tavdesk->openerRecordFile()));
}

QTEST_GUILESS_MAIN(TestTavdeskPageOrigins)
#include "TestTavdeskPageOrigins.moc"
