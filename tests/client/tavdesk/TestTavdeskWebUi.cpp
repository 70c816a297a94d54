// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <csignal>
#include <memory>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "support/TavdeskProcessFixture.h"
#include "support/TestHttpServer.h"
#include "support/TestWait.h"

namespace
{
constexpr int kWaitMs = TavdeskProcessFixture::kWaitMs;

/** A top-level window of the display as xwininfo sees it. */
struct XWindow
{
    QString id;
    QRect geometry;
    bool viewable = false;
    bool mainWindowMark = false;
};

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<XWindow> topLevelWindows()
{
    QList<XWindow> windows;
    const QString tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"),
        QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(tree);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        XWindow window;
        window.id = match.captured(1);
        window.geometry = QRect(
            match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window.id});
        window.viewable = info.contains(QLatin1String("Map State: IsViewable"));
        const QString mark = runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), window.id, QStringLiteral("_BRENMARK_MAIN_WINDOW")});
        window.mainWindowMark = mark.contains(QLatin1String(" = "));
        windows << window;
    }
    return windows;
}

/** The program's main window; an empty id when there is none. */
XWindow mainWindow()
{
    const QList<XWindow> windows = topLevelWindows();
    for (const XWindow& window : windows) {
        if (window.mainWindowMark) {
            return window;
        }
    }
    return {};
}

bool isMainWindowShown()
{
    return mainWindow().viewable;
}

/** Waits until the main window is viewable; the window as the look that saw it viewable found it. */
TestWait::Snapshot<XWindow> waitForMainWindow(int timeoutMs)
{
    return TestWait::forSnapshot(
        mainWindow, [](const XWindow& window) { return window.viewable; }, timeoutMs);
}

bool isSplashShown()
{
    const QList<XWindow> windows = topLevelWindows();
    for (const XWindow& window : windows) {
        if (window.viewable && window.geometry.size() == QSize(400, 170)) {
            return true;
        }
    }
    return false;
}

/** The colour of one pixel of a window's picture, which is kept as fileName when given. */
QColor windowColour(const XWindow& window, const QPoint& point, const QString& fileName = {})
{
    QTemporaryDir dir;
    const QString shot = fileName.isEmpty() ? dir.filePath(QStringLiteral("shot.png")) : fileName;
    QFile::remove(shot);
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window.id, shot});
    const QImage image(shot);
    return image.isNull() ? QColor() : image.pixelColor(point);
}

/** The call log with the time of each entry replaced by "[time]", so that whole entries compare. */
QString callLog(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    static const QRegularExpression time(
        QStringLiteral("^(==>|<==) \\[[A-Z][a-z]{2} [^\\]\n]+\\]"), QRegularExpression::MultilineOption);
    return QString::fromUtf8(file.readAll()).replace(time, QStringLiteral("\\1 [time]"));
}

/** A server that appears later on a port that refused connections before: one page for any path. */
class LatePageServer : public QTcpServer
{
public:
    QList<QByteArray> targets;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            const QByteArray head = socket->peek(8192);
            if (!head.contains("\r\n\r\n")) {
                return;
            }
            socket->readAll();
            targets << head.split(' ').value(1);
            const QByteArray body = "<html><body>back online</body></html>";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
};
} // namespace

/**
 * The real tavdesk with the real browser adapter, on an X server of the test's own, in a scratch
 * profile, showing pages of a loopback HTTP server.
 */
class TestTavdeskWebUi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testSplashThenMainWindowWithServedPage();
    void testWindowsLoadNoOpenGlDriver();
    void testStartStepsLoggedOnRequest();
    void testUnreachableUiShowsOfflinePage();
    void testOfflinePageKnowsFailedUrl();
    void testPopupsReachDesktopOnlyForWebAndMail();
    void testGeometrySurvivesSecondRun();
    void testShowMessageBringsHiddenWindowBack();
    void testShippedPageTalksToProgram();
    void testMailAnswerFollowsTheDesktop_data();
    void testMailAnswerFollowsTheDesktop();
    void testQuitWhileLinkPending();
    void testEndRequestedWhileTheMailBoxShows();

private:
    QSettings& settings();
    QString uuid();
    /** Starts the program on a page that asks to open a mail address once loaded; the desktop's opener runs script. */
    bool startWithMailCall(const QByteArray& script);

    std::unique_ptr<TavdeskProcessFixture> m_tavdesk;
    std::unique_ptr<TestHttpServer> m_server;
};

void TestTavdeskWebUi::init()
{
    m_tavdesk = std::make_unique<TavdeskProcessFixture>();
    QVERIFY(m_tavdesk->isValid());
    QVERIFY(QFile::exists(QStringLiteral(TAV_BIN_DIR "/libcefview.so")));
    // The desktop's opener is a recorder.
    QVERIFY(m_tavdesk->recordDesktopOpener());
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
}

void TestTavdeskWebUi::cleanup()
{
    m_tavdesk.reset();
    m_server.reset();
}

QSettings& TestTavdeskWebUi::settings()
{
    return m_tavdesk->settings();
}

QString TestTavdeskWebUi::uuid()
{
    return m_tavdesk->installationId();
}

void TestTavdeskWebUi::testSplashThenMainWindowWithServedPage()
{
    // The service is slow at first: the splash shows meanwhile.
    TestHttpServer::Response held;
    held.hold = true;
    m_server->setResponse(QStringLiteral("/desktop_init/"), held);
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), kWaitMs);
    TAV_TRY_VERIFY_WITH_TIMEOUT(isSplashShown(), kWaitMs);
    QVERIFY(!isMainWindowShown());
    QVERIFY(m_tavdesk->shutDown());

    // Now the service answers with the web UI.
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->start());
    m_server->setPage(QStringLiteral("/desktop_init/"),
        "<html><head><title>Tavora web UI</title></head><body style=\"margin:0;background:#22aa77\">"
        "<h1>Places to eat</h1></body></html>");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/?lang=en")).toString());
    QVERIFY(m_tavdesk->start());
    const auto shown = waitForMainWindow(kWaitMs);
    QVERIFY(shown.satisfied);
    QVERIFY(!isSplashShown());
    const XWindow window = shown.value;
    QCOMPARE(window.geometry.size(), QSize(840, 768));

    const QByteArray expected = "/desktop_init/?lang=en&uuid=" + QUrl::toPercentEncoding(uuid());
    QCOMPARE(m_server->requests().first().target, expected);

    // The page is what the window shows; the picture is kept with the test results.
    QDir().mkpath(QStringLiteral(TAV_TEST_ARTIFACTS_DIR));
    const QString shot = QStringLiteral(TAV_TEST_ARTIFACTS_DIR "/tavdesk-main-window.png");
    const auto page = TestWait::forSnapshot([&]() { return windowColour(window, QPoint(20, 300), shot); },
        [](const QColor& colour) { return colour == QColor(0x22, 0xaa, 0x77); }, kWaitMs);
    QVERIFY2(page.satisfied, qPrintable(page.value.name()));
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testWindowsLoadNoOpenGlDriver()
{
    m_server->setPage(QStringLiteral("/desktop_init/"), "<html><body><h1>Places to eat</h1></body></html>");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    QTRY_VERIFY_WITH_TIMEOUT(isMainWindowShown(), kWaitMs);
    // Splash and main window have been shown, on an X server that offers GLX: neither brought
    // Qt's GL integration or a GL driver into the process.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_tavdesk->process().processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt5Widgets"));
    QVERIFY2(!mapped.contains("xcbglintegrations"), "the GL integration of Qt's X11 platform is loaded");
    QVERIFY2(!mapped.contains("libGLX_"), "a GLX driver is loaded");
    QVERIFY(m_tavdesk->shutDown());
    // The start's own log is silent unless asked for.
    QVERIFY(!m_tavdesk->errorOutput().contains(QLatin1String("tavdesk.start")));
}

void TestTavdeskWebUi::testStartStepsLoggedOnRequest()
{
    m_server->setPage(QStringLiteral("/desktop_init/"), "<html><body><h1>Places to eat</h1></body></html>");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QProcessEnvironment environment = m_tavdesk->environment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavdesk.start.debug=true"));
    QVERIFY(m_tavdesk->start({}, environment));
    QTRY_VERIFY_WITH_TIMEOUT(isMainWindowShown(), kWaitMs);
    QVERIFY(m_tavdesk->shutDown());

    // Each step once, in the order of the start, with its time since main began.
    const QString log = m_tavdesk->errorOutput();
    int previous = -1;
    for (const char* step : {"main", "application", "single instance", "splash", "core services", "module updater",
             "tray icon", "notifications", "browser engine check", "browser core", "main window", "web view",
             "event loop", "main window ready"}) {
        const QRegularExpression line(
            QStringLiteral("^tavdesk\\.start: %1 +[0-9]+\\.[0-9]+ ms").arg(QLatin1String(step)),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(log);
        QVERIFY2(match.hasMatch(), step);
        QVERIFY2(match.capturedStart() > previous, step);
        QVERIFY2(!line.match(log, match.capturedEnd()).hasMatch(), step);
        previous = match.capturedStart();
    }
}

void TestTavdeskWebUi::testUnreachableUiShowsOfflinePage()
{
    settings().setValue(QStringLiteral("webUiUrl"),
        QStringLiteral("http://127.0.0.1:%1/desktop_init/").arg(TestHttpServer::unusedPort()));
    QVERIFY(m_tavdesk->start());
    // The offline page counts as the page: the window shows, with the offline page in it.
    const auto shown = waitForMainWindow(kWaitMs);
    QVERIFY(shown.satisfied);
    const auto offline = TestWait::forSnapshot([&]() { return windowColour(shown.value, QPoint(20, 100)); },
        [](const QColor& colour) { return colour == QColor(0xff, 0xfa, 0xf0); }, kWaitMs);
    QVERIFY2(offline.satisfied, qPrintable(offline.value.name()));
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testOfflinePageKnowsFailedUrl()
{
    const quint16 port = TestHttpServer::unusedPort();
    settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("http://127.0.0.1:%1/desktop_init/").arg(port));
    QVERIFY(m_tavdesk->start());
    QVERIFY(waitForMainWindow(kWaitMs).satisfied);
    // The offline page goes back to the address it was given once the service is there again.
    LatePageServer late;
    QVERIFY(late.listen(QHostAddress::LocalHost, port));
    QTRY_VERIFY_WITH_TIMEOUT(!late.targets.isEmpty(), kWaitMs);
    QCOMPARE(late.targets.first(), "/desktop_init/?uuid=" + QUrl::toPercentEncoding(uuid()));
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testPopupsReachDesktopOnlyForWebAndMail()
{
    // Pages open windows only on a click of the user: the whole page is one button.
    m_server->setPage(QStringLiteral("/desktop_init/"),
        "<html><body style='margin:0'><button id='b' style='position:fixed;left:0;top:0;width:100%;height:100%'>"
        "open</button><script>\n"
        "document.getElementById('b').onclick = function () {\n"
        "  window.open('file:///etc/passwd');\n"
        "  window.open('http://www.tavora.example/place/1');\n"
        "  window.open('myapp://run');\n"
        "  window.open('mailto:help@tavora.example');\n"
        "  var beacon = new XMLHttpRequest(); beacon.open('GET', '/opened'); beacon.send();\n"
        "};\n"
        "window.onload = function () {\n"
        "  var beacon = new XMLHttpRequest(); beacon.open('GET', '/loaded'); beacon.send();\n"
        "};\n"
        "</script></body></html>");
    m_server->setPage(QStringLiteral("/opened"), "ok");
    m_server->setPage(QStringLiteral("/loaded"), "ok");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const auto requested = [&](const QByteArray& target) {
        const QList<TestHttpServer::Request> requests = m_server->requests();
        for (const TestHttpServer::Request& request : requests) {
            if (request.target == target) {
                return true;
            }
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(requested("/loaded"), kWaitMs);
    const auto main = waitForMainWindow(kWaitMs);
    QVERIFY(main.satisfied);
    const QRect page = main.value.geometry;
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(page.center().x()), QString::number(page.center().y()),
            QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(requested("/opened"), kWaitMs);
    const QString record = m_tavdesk->openerRecordFile();
    const auto openedLines = [&record]() {
        QFile file(record);
        QStringList lines;
        if (file.open(QIODevice::ReadOnly)) {
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        lines.sort();
        return lines;
    };
    QTRY_VERIFY_WITH_TIMEOUT(openedLines().size() >= 2, kWaitMs);
    // Nothing else follows.
    QTest::qWait(500);
    QCOMPARE(openedLines(),
        QStringList(
            {QStringLiteral("http://www.tavora.example/place/1"), QStringLiteral("mailto:help@tavora.example")}));
    // No popup window was made either.
    int shown = 0;
    const QList<XWindow> windows = topLevelWindows();
    for (const XWindow& window : windows) {
        shown += window.viewable ? 1 : 0;
    }
    QCOMPARE(shown, 1);
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testGeometrySurvivesSecondRun()
{
    m_server->setPage(QStringLiteral("/desktop_init/"), "<html><body>UI</body></html>");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());
    const auto first = waitForMainWindow(kWaitMs);
    QVERIFY(first.satisfied);
    QCOMPARE(first.value.geometry.size(), QSize(840, 768));
    // The user moves and resizes the window.
    const QRect placed(150, 60, 700, 900);
    const QString id = first.value.id;
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), id, QString::number(placed.x()), QString::number(placed.y())});
    runTool(QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), id, QString::number(placed.width()), QString::number(placed.height())});
    const auto moved = TestWait::forSnapshot(
        mainWindow, [&](const XWindow& window) { return window.geometry == placed; }, kWaitMs);
    QCOMPARE(moved.value.geometry, placed);
    QVERIFY(m_tavdesk->shutDown());

    QVERIFY(m_tavdesk->start());
    const auto second = waitForMainWindow(kWaitMs);
    QVERIFY(second.satisfied);
    QCOMPARE(second.value.geometry, placed);
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testShowMessageBringsHiddenWindowBack()
{
    m_server->setPage(QStringLiteral("/desktop_init/"),
        "<html><body onload=\"var r = new XMLHttpRequest(); r.open('GET', '/loaded'); r.send();\">UI</body></html>");
    m_server->setPage(QStringLiteral("/loaded"), "ok");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start({QStringLiteral("--hidden")}));
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests().size() >= 2, kWaitMs);
    TAV_TRY_VERIFY_WITH_TIMEOUT(!mainWindow().id.isEmpty(), kWaitMs);
    // Started hidden, the window stays hidden after the page is ready.
    QTest::qWait(300);
    QVERIFY(!isMainWindowShown());
    QVERIFY(!isSplashShown());
    QVERIFY(TavdeskProcessFixture::sendShowMainWindow(m_tavdesk->process().processId()));
    QVERIFY(waitForMainWindow(kWaitMs).satisfied);
    QVERIFY(m_tavdesk->shutDown());
}

void TestTavdeskWebUi::testShippedPageTalksToProgram()
{
    const QString log = m_tavdesk->callLogFile();
    settings().setValue(QStringLiteral("webUiUrl"), QStringLiteral("https://local_ui/index.html"));
    m_tavdesk->logPageCalls();
    // Notifications become welcome only after ten quiet minutes: the program's wall clock is moved
    // on instead of waiting for them.
    const QString clock = m_tavdesk->profile().root() + QStringLiteral("/clock");
    QFile offset(clock);
    QVERIFY(offset.open(QIODevice::WriteOnly));
    offset.write("+0\n");
    offset.close();
    QProcessEnvironment faked = m_tavdesk->environment();
    faked.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TAV_LIBFAKETIME));
    faked.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), clock);
    faked.insert(QStringLiteral("FAKETIME_CACHE_DURATION"), QStringLiteral("1"));
    faked.insert(QStringLiteral("DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // A sanitized program checks that its runtime comes first; the clock library goes before it.
    faked.insert(QStringLiteral("ASAN_OPTIONS"),
        qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
    QVERIFY(m_tavdesk->start({}, faked));

    // The page's calls at load, answered through the "api" host.
    static const QRegularExpression stored(QStringLiteral(
        "==> \\[time\\] https://api/settings/setValue\n     POST data: \\[\"lastVisit\",\"([^\"]+)\"\\]\n"
        "<== \\[RESPONSE\\] \\[\n    true\n\\]\n\n"));
    QTRY_VERIFY_WITH_TIMEOUT(stored.match(callLog(log)).hasMatch(), kWaitMs);
    const QString calls = callLog(log);
    const QString lastVisit = stored.match(calls).captured(1);
    QVERIFY(calls.contains(QStringLiteral("==> [time] https://api/app/uuid\n     POST data: []\n"
                                          "<== [RESPONSE] [\n    \"%1\"\n]\n\n")
                               .arg(uuid())));
    QVERIFY(calls.contains(QStringLiteral("==> [time] https://api/app/bundleName\n     POST data: []\n"
                                          "<== [RESPONSE] [\n    \"\"\n]\n\n")));
    // A first run: no earlier visit, and the answer is an empty text, not null.
    QVERIFY(calls.contains(QStringLiteral("==> [time] https://api/settings/value\n     POST data: [\"lastVisit\"]\n"
                                          "<== [RESPONSE] [\n    \"\"\n]\n\n")));
    QVERIFY(!calls.contains(QLatin1String("notifications.onReadyToShow")));

    // Ten minutes on, with someone at the desk, the page hears that notifications may show.
    QVERIFY(offset.open(QIODevice::WriteOnly | QIODevice::Truncate));
    offset.write("+700\n");
    offset.close();
    const QString push = QStringLiteral("<== [time] JSON message from the program to the page:\n"
                                        "{\n    \"id\": \"notifications.onReadyToShow\",\n    \"ready\": true\n}\n\n");
    int step = 0;
    const auto pushedWhileUserActs = [&]() {
        runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(100 + (++step % 2)), QStringLiteral("100")});
        return callLog(log).contains(push);
    };
    TAV_TRY_VERIFY_WITH_TIMEOUT(pushedWhileUserActs(), kWaitMs);
    QCOMPARE(callLog(log).count(push), 1);
    QVERIFY(m_tavdesk->shutDown());

    // What the page stored is in the program's database, as any SQLite tool reads it.
    const QString database = m_tavdesk->profile().dataHome() + QStringLiteral("/Brenmark/Tavora/db.sqlite");
    QVERIFY(QFile::exists(database));
    QCOMPARE(runTool(QStringLiteral("sqlite3"),
                 {database, QStringLiteral("SELECT Value FROM Settings WHERE Name = 'js_lastVisit'")}),
        lastVisit + QLatin1Char('\n'));
}

void TestTavdeskWebUi::testMailAnswerFollowsTheDesktop_data()
{
    QTest::addColumn<bool>("sync");

    QTest::addRow("the page waits for the answer") << true;
    QTest::addRow("the page goes on meanwhile") << false;
}

void TestTavdeskWebUi::testMailAnswerFollowsTheDesktop()
{
    QFETCH(bool, sync);

    // The desktop's opener takes its time, then finds no mail client; it notes its end first.
    QFile opener(m_tavdesk->profile().root() + QStringLiteral("/bin/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly | QIODevice::Truncate));
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + m_tavdesk->openerRecordFile().toUtf8()
        + "'\nsleep 0.2\necho ended >> '" + m_tavdesk->openerRecordFile().toUtf8() + "'\nexit 3\n");
    opener.close();
    m_server->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>\n"
        "function tell(answer) {\n"
        "  var beacon = new XMLHttpRequest();\n"
        "  beacon.open('GET', '/answered?' + encodeURIComponent(answer.replace(/\\s/g, '')));\n"
        "  beacon.send();\n"
        "}\n"
        "window.onload = function () {\n"
        "  var sync = "
            + QByteArray(sync ? "true" : "false")
            + ";\n"
              "  var call = new XMLHttpRequest();\n"
              "  call.open('POST', 'http://api/utils/openUrlInBrowser', !sync);\n"
              "  if (!sync) { call.onload = function () { tell(call.responseText); }; }\n"
              "  call.send(JSON.stringify(['mailto:help@tavora.example']));\n"
              "  if (sync) { tell(call.responseText); }\n"
              "};\n"
              "</script></body></html>");
    m_server->setPage(QStringLiteral("/answered"), "ok");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    QVERIFY(m_tavdesk->start());

    const auto answered = [this]() {
        const QList<TestHttpServer::Request> requests = m_server->requests();
        for (const TestHttpServer::Request& request : requests) {
            if (request.target.startsWith("/answered")) {
                return request.target;
            }
        }
        return QByteArray();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(!answered().isEmpty(), qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    // Nobody could open the address, and the page heard so once the opener had said it.
    QCOMPARE(answered(), QByteArray("/answered?%5Bfalse%5D"));
    QFile record(m_tavdesk->openerRecordFile());
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(record.readAll(), QByteArray("mailto:help@tavora.example\nended\n"));
    // The user is told too.
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_tavdesk->errorOutput().contains(
            QLatin1String("TAVDESK_MESSAGE_BOX\tTavora\t1\tThere were no associated email clients found on your PC.")),
        qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    QVERIFY(m_tavdesk->shutDown());
}

bool TestTavdeskWebUi::startWithMailCall(const QByteArray& script)
{
    QFile opener(m_tavdesk->profile().root() + QStringLiteral("/bin/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly | QIODevice::Truncate) || opener.write(script) != script.size()) {
        return false;
    }
    opener.close();
    m_server->setPage(QStringLiteral("/desktop_init/"),
        "<html><body><script>\n"
        "window.onload = function () {\n"
        "  var call = new XMLHttpRequest();\n"
        "  call.open('POST', 'http://api/utils/openUrlInBrowser');\n"
        "  call.send(JSON.stringify(['mailto:help@tavora.example']));\n"
        "};\n"
        "</script></body></html>");
    settings().setValue(QStringLiteral("webUiUrl"), m_server->url(QStringLiteral("/desktop_init/")).toString());
    return m_tavdesk->start();
}

void TestTavdeskWebUi::testQuitWhileLinkPending()
{
    // The desktop's opener works on the address until the test has gone.
    QVERIFY(startWithMailCall("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + m_tavdesk->openerRecordFile().toUtf8()
        + "'\nwhile [ -d '" + m_tavdesk->profile().root().toUtf8() + "' ]; do sleep 0.05; done\nexit 3\n"));
    QTRY_VERIFY2_WITH_TIMEOUT(
        QFile::exists(m_tavdesk->openerRecordFile()), qPrintable(m_tavdesk->errorOutput()), kWaitMs);

    // The program quits at once while the answer is still due: in order, waiting for nothing.
    QVERIFY2(m_tavdesk->shutDown(), qPrintable(m_tavdesk->errorOutput()));
    QVERIFY2(!m_tavdesk->errorOutput().contains(QLatin1String("ERROR: AddressSanitizer")),
        qPrintable(m_tavdesk->errorOutput()));
}

void TestTavdeskWebUi::testEndRequestedWhileTheMailBoxShows()
{
    // The desktop finds no mail client at once, and the box telling so stays until someone closes it.
    m_tavdesk->setEnvironmentValue(QStringLiteral("TAVDESK_TEST_MESSAGE_BOXES"), QStringLiteral("open"));
    QVERIFY(startWithMailCall("#!/bin/sh\nexit 3\n"));
    QTRY_VERIFY2_WITH_TIMEOUT(m_tavdesk->errorOutput().contains(QLatin1String("no associated email clients")),
        qPrintable(m_tavdesk->errorOutput()), kWaitMs);

    // Log-out: the box goes and the program ends in order.
    QProcess& tavdesk = m_tavdesk->process();
    QCOMPARE(::kill(static_cast<pid_t>(tavdesk.processId()), SIGTERM), 0);
    // This thread's server answers the page while the program ends.
    QTRY_VERIFY2_WITH_TIMEOUT(tavdesk.state() == QProcess::NotRunning, qPrintable(m_tavdesk->errorOutput()), kWaitMs);
    QCOMPARE(tavdesk.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavdesk.exitCode(), 0);
}

QTEST_MAIN(TestTavdeskWebUi)
#include "TestTavdeskWebUi.moc"
