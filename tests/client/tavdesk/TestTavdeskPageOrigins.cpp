// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QUrlQuery>

#include "support/TestEnvironment.h"
#include "support/TestHttpServer.h"

namespace
{
constexpr int kWaitMs = 30000;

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
    void start();
    QString uuid();
    /** The values the pages reported to server so far, by name. */
    static QHash<QString, QString> reports(const TestHttpServer& server);
    /** Whether anything server received names the installation id. */
    bool sawInstallationId(const TestHttpServer& server);

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QProcess> m_tavdesk;
    std::unique_ptr<TestHttpServer> m_ui;
    std::unique_ptr<TestHttpServer> m_other;
    const QString m_program = QStringLiteral(TAV_BIN_DIR "/tavdesk");
};

void TestTavdeskPageOrigins::init()
{
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    QVERIFY(QFile::exists(m_program));
    m_settings = std::make_unique<QSettings>(
        m_env->configHome() + QStringLiteral("/Brenmark/Tavora.conf"), QSettings::IniFormat);
    m_settings->setValue(QStringLiteral("testVersion"), true);
    m_ui = std::make_unique<TestHttpServer>();
    QVERIFY(m_ui->start());
    // Another port of the same address is another origin, as another site would be.
    m_other = std::make_unique<TestHttpServer>();
    QVERIFY(m_other->start());
    m_settings->setValue(QStringLiteral("webUiUrl"), m_ui->url(QStringLiteral("/desktop_init/")).toString());
    m_settings->sync();
}

void TestTavdeskPageOrigins::cleanup()
{
    if (m_tavdesk && m_tavdesk->state() != QProcess::NotRunning) {
        m_tavdesk->kill();
        m_tavdesk->waitForFinished();
    }
    if (m_tavdesk && QTest::currentTestFailed()) {
        qWarning("%s", m_tavdesk->readAllStandardError().constData());
    }
    m_tavdesk.reset();
    m_other.reset();
    m_ui.reset();
    m_settings.reset();
    m_env.reset();
}

void TestTavdeskPageOrigins::start()
{
    m_tavdesk = std::make_unique<QProcess>();
    QProcessEnvironment env = m_env->processEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("1"));
    // The desktop's opener is a recorder.
    const QString bin = m_env->root() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + m_env->root().toUtf8() + "/opened'\n");
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    m_tavdesk->setProcessEnvironment(env);
    m_tavdesk->start(m_program, {});
    QVERIFY(m_tavdesk->waitForStarted());
}

QString TestTavdeskPageOrigins::uuid()
{
    m_settings->sync();
    return m_settings->value(QStringLiteral("uuid")).toString();
}

QHash<QString, QString> TestTavdeskPageOrigins::reports(const TestHttpServer& server)
{
    QHash<QString, QString> values;
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        const QUrl target(QString::fromUtf8(request.target));
        if (target.path() != QLatin1String("/report")) {
            continue;
        }
        const auto items = QUrlQuery(target).queryItems(QUrl::FullyDecoded);
        for (const auto& item : items) {
            values.insert(item.first, item.second);
        }
    }
    return values;
}

bool TestTavdeskPageOrigins::sawInstallationId(const TestHttpServer& server)
{
    const QString id = uuid();
    const QByteArray bare = id.mid(1, id.size() - 2).toLatin1();
    const QList<TestHttpServer::Request> requests = server.requests();
    for (const TestHttpServer::Request& request : requests) {
        QByteArray everything = request.target + request.body;
        for (auto header = request.headers.cbegin(); header != request.headers.cend(); ++header) {
            everything += header.key() + ": " + header.value() + "\n";
        }
        const QByteArray decoded = QByteArray::fromPercentEncoding(everything);
        if (!bare.isEmpty() && (decoded.contains(bare) || decoded.toUpper().contains(bare.toUpper()))) {
            return true;
        }
    }
    return false;
}

void TestTavdeskPageOrigins::testOnlyTheWebUiOriginReachesTheProgram()
{
    const QUrl ui = m_ui->url(QStringLiteral("/"));
    const QUrl other = m_other->url(QStringLiteral("/"));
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
    m_ui->setPage(QStringLiteral("/desktop_init/"), pageProbing(ui, "own", frames));
    m_ui->setPage(QStringLiteral("/same.html"), pageProbing(ui, "same"));
    m_ui->setPage(QStringLiteral("/sandboxed.html"), pageProbing(ui, "sandboxed"));
    m_other->setPage(QStringLiteral("/third.html"), pageProbing(other, "third"));
    start();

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
    QTRY_VERIFY_WITH_TIMEOUT(allIn(reports(*m_ui), fromUi), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        allIn(reports(*m_other), {QStringLiteral("thirdcall"), QStringLiteral("thirdread")}), kWaitMs);
    const QHash<QString, QString> mine = reports(*m_ui);
    const QHash<QString, QString> theirs = reports(*m_other);

    // The web UI's page and its same-origin frame reach the program and its files.
    const QString id = uuid();
    QVERIFY(!id.isEmpty());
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
        QVERIFY2(!mine.value(QLatin1String(name)).startsWith(QLatin1String("200:")), name);
        QVERIFY2(!mine.value(QLatin1String(name)).contains(id), name);
    }
    for (const char* name : {"thirdcall", "thirdread"}) {
        QVERIFY2(!theirs.value(QLatin1String(name)).startsWith(QLatin1String("200:")), name);
    }
    // Neither the frame's nor the image's request told the other site the installation id.
    QVERIFY(!sawInstallationId(*m_other));
}

void TestTavdeskPageOrigins::testPageNavigatedToCannotCall()
{
    const QUrl other = m_other->url(QStringLiteral("/"));
    m_ui->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>location.href = '" + m_other->url(QStringLiteral("/away.html")).toEncoded()
            + "';</script></body></html>");
    m_other->setPage(QStringLiteral("/away.html"), pageProbing(other, "away"));
    start();
    QTRY_VERIFY_WITH_TIMEOUT(reports(*m_other).contains(QStringLiteral("awaycall"))
            && reports(*m_other).contains(QStringLiteral("awayread")),
        kWaitMs);
    const QHash<QString, QString> theirs = reports(*m_other);
    QVERIFY2(!theirs.value(QStringLiteral("awaycall")).startsWith(QLatin1String("200:")),
        qPrintable(theirs.value(QStringLiteral("awaycall"))));
    QVERIFY2(!theirs.value(QStringLiteral("awayread")).startsWith(QLatin1String("200:")),
        qPrintable(theirs.value(QStringLiteral("awayread"))));
    QVERIFY(!sawInstallationId(*m_other));
}

void TestTavdeskPageOrigins::testPopupsWithoutClickOpenNothing()
{
    m_ui->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>\n"
        "for (var i = 0; i < 5; ++i) { window.open('http://www.tavora.example/place/' + i); }\n"
        "setTimeout(function () { window.open('mailto:help@tavora.example'); new Image().src = '/tried'; }, 100);\n"
        "</script></body></html>");
    start();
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
    QVERIFY(!QFile::exists(m_env->root() + QStringLiteral("/opened")));
}

QTEST_GUILESS_MAIN(TestTavdeskPageOrigins)
#include "TestTavdeskPageOrigins.moc"
