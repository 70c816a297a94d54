// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "engine/CefBrowser.h"
#include "engine/CefBrowserHost.h"
#include "engine/CefClient.h"
#include "engine/CefEngineApi.h"
#include "engine/NullCefClient.h"
#include "support/TestHttpServer.h"
#include "support/TestWait.h"
#include "support/linux/TestHeldConnections.h"

namespace
{
constexpr int kWaitMs = 20000;
// What the server allows at once, and how long it waits for a whole request.
constexpr int kMaxConnections = 16;
constexpr int kIdleTimeoutMs = 5000;
// Connections of others on a busy machine.
constexpr int kConnectionsElsewhere = 1500;
// How long the flood lasts at most.
constexpr int kFloodSeconds = 30;
// The address sanitizer keeps freed memory in quarantine on purpose: there, resident memory
// tells nothing of what the endpoint holds, and only the flood's other checks stand.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

/** The resident memory of this process in kB. */
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

} // namespace

/**
 * The engine's developer-tools endpoint of test mode against other users, other sites and
 * floods of connections: real connections to the port the engine listens on.
 */
class TestEngineDevToolsServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void testOnlyLoopbackHostsAreServed_data();
    void testOnlyLoopbackHostsAreServed();
    void testAnotherUserIsRefused();
    void testConnectionsBeyondTheCapAreRefused();
    void testIdleConnectionsAreDropped();
    void testFloodLeavesNothingBehind();

private:
    /** One whole request with the Host line given, and the answer until the server closes. */
    QByteArray get(const QByteArray& hostLine);
    /** Connections that sent half a request and wait. */
    std::vector<std::unique_ptr<QTcpSocket>> halfSent(int count);
    static int stillOpen(const std::vector<std::unique_ptr<QTcpSocket>>& sockets);

    TestHttpServer m_server;
    quint16 m_debugPort = 0;
    bool m_running = false;
};

void TestEngineDevToolsServer::initTestCase()
{
    QVERIFY(m_server.start());
    CefSettings settings;
    m_debugPort = TestHttpServer::unusedPort();
    settings.remote_debugging_port = m_debugPort;
    settings.log_severity = LOGSEVERITY_DISABLE;
    QCOMPARE(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), -1);
    QVERIFY(CefInitialize(CefMainArgs(), settings, nullptr, nullptr));
    m_running = true;
    // A page whose address the endpoint lists, as the program's page with its installation id.
    m_server.setPage(QStringLiteral("/secret"), "<html><head><title>Inspected</title></head></html>");
    CefWindowInfo info;
    info.width = 300;
    info.height = 200;
    QVERIFY(CefBrowserHost::CreateBrowser(
        info, new NullCefClient(), m_server.url(QStringLiteral("/secret")).toString().toStdWString(), {}, nullptr));
    TAV_TRY_VERIFY_WITH_TIMEOUT(get("Host: 127.0.0.1").contains("/secret"), kWaitMs);
}

void TestEngineDevToolsServer::cleanupTestCase()
{
    if (m_running) {
        CefShutdown();
    }
}

QByteArray TestEngineDevToolsServer::get(const QByteArray& hostLine)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_debugPort);
    if (!socket.waitForConnected(5000)) {
        return QByteArray();
    }
    socket.write("GET /json HTTP/1.1\r\n" + (hostLine.isEmpty() ? QByteArray() : hostLine + "\r\n") + "\r\n");
    QByteArray answer;
    (void)QTest::qWaitFor(
        [&]() {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        kWaitMs);
    return answer + socket.readAll();
}

std::vector<std::unique_ptr<QTcpSocket>> TestEngineDevToolsServer::halfSent(int count)
{
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_debugPort);
        socket->write("GET /json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(2000, 'x'));
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

int TestEngineDevToolsServer::stillOpen(const std::vector<std::unique_ptr<QTcpSocket>>& sockets)
{
    int open = 0;
    for (const auto& socket : sockets) {
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }
    return open;
}

void TestEngineDevToolsServer::testOnlyLoopbackHostsAreServed_data()
{
    QTest::addColumn<QByteArray>("hostLine");
    QTest::addColumn<bool>("served");
    QTest::addRow("address") << QByteArray("Host: 127.0.0.1") << true;
    QTest::addRow("address and port") << QByteArray("Host: 127.0.0.1:4001") << true;
    QTest::addRow("localhost in capitals") << QByteArray("HOST: LocalHost:4001") << true;
    QTest::addRow("a rebound name") << QByteArray("Host: rebind.example:4001") << false;
    QTest::addRow("a name ending like the address") << QByteArray("Host: 127.0.0.1.rebind.example") << false;
    QTest::addRow("a name starting like localhost") << QByteArray("Host: localhost.rebind.example") << false;
    QTest::addRow("no host") << QByteArray() << false;
}

void TestEngineDevToolsServer::testOnlyLoopbackHostsAreServed()
{
    QFETCH(QByteArray, hostLine);
    QFETCH(bool, served);
    const QByteArray answer = get(hostLine);
    QCOMPARE(answer.startsWith("HTTP/1.1 200"), served);
    QCOMPARE(answer.contains("/secret"), served);
    if (!served) {
        QVERIFY2(answer.startsWith("HTTP/1.1 403"), answer.constData());
    }
}

void TestEngineDevToolsServer::testAnotherUserIsRefused()
{
    if (QProcess::execute(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral("true")})
        != 0) {
        QSKIP("needs the superuser to run a process as another user");
    }
    QProcess curl;
    curl.start(QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
            QStringLiteral("curl"), QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("10"),
            QStringLiteral("http://127.0.0.1:%1/json").arg(m_debugPort)});
    // The engine runs in this process: its loop must turn while the other user waits.
    QVERIFY(QTest::qWaitFor([&]() { return curl.state() == QProcess::NotRunning; }, kWaitMs));
    QVERIFY(curl.exitCode() != 0);
    QVERIFY(!curl.readAllStandardOutput().contains("/secret"));
    // This user is still served.
    QVERIFY(get("Host: 127.0.0.1").contains("/secret"));
}

void TestEngineDevToolsServer::testConnectionsBeyondTheCapAreRefused()
{
    // On a busy machine: telling whose a connection is must not cost more for every connection
    // that others hold, or the kept connections run out of time while the rest wait their turn.
    const TestHeldConnections others(kConnectionsElsewhere);
    QVERIFY2(others.isValid(), "cannot open as many connections");
    const auto waiting = halfSent(kMaxConnections + 10);
    // The server keeps as many as it allows and closes the others.
    QTRY_COMPARE_WITH_TIMEOUT(stillOpen(waiting), kMaxConnections, kWaitMs);
    QTest::qWait(200);
    QCOMPARE(stillOpen(waiting), kMaxConnections);
    QVERIFY(get("Host: 127.0.0.1").isEmpty());
}

void TestEngineDevToolsServer::testIdleConnectionsAreDropped()
{
    // The connections of the test before are gone by now, or go within the idle time.
    TAV_TRY_VERIFY_WITH_TIMEOUT(get("Host: 127.0.0.1").contains("/secret"), kWaitMs);
    const auto waiting = halfSent(3);
    QTRY_COMPARE_WITH_TIMEOUT(stillOpen(waiting), 0, kIdleTimeoutMs + kWaitMs);
    QVERIFY(get("Host: 127.0.0.1").contains("/secret"));
}

void TestEngineDevToolsServer::testFloodLeavesNothingBehind()
{
    TAV_TRY_VERIFY_WITH_TIMEOUT(get("Host: 127.0.0.1").contains("/secret"), kWaitMs);
    const qint64 before = residentKb();
    // Another process opens connection after connection, each with half a request, holds them a
    // while and goes: only the endpoint's own memory counts here. How many it opens in a while
    // depends on the machine (a busy one wakes the flood late after each connection, as it does
    // the endpoint), so it opens as many as it may in a fixed time, up to 3000.
    QProcess flood;
    const QString target = QStringLiteral("/dev/tcp/127.0.0.1/") + QString::number(m_debugPort);
    flood.start(QStringLiteral("bash"),
        {QStringLiteral("-c"),
            // Refused connections are reset, now and then before the connect has returned: such a
            // connect fails, writes to the others fail, and the flood goes on.
            QStringLiteral("trap '' PIPE; opened=0; for i in $(seq 3000); do [ $SECONDS -lt ")
                + QString::number(kFloodSeconds) + QStringLiteral(" ] || break; if exec {fd}<>") + target
                + QStringLiteral(" 2>/dev/null; then opened=$((opened + 1)); "
                                 "printf 'GET /json HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nX: %02000d' 0 >&$fd "
                                 "2>/dev/null; fi; done; echo $opened; sleep 1")});
    // The loop runs without pause, so that the endpoint takes connections as fast as they come.
    QEventLoop loop;
    QObject::connect(&flood, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
    QTimer::singleShot(kFloodSeconds * 1000 + kWaitMs, &loop, &QEventLoop::quit);
    if (flood.state() != QProcess::NotRunning) {
        loop.exec();
    }
    QCOMPARE(flood.state(), QProcess::NotRunning);
    // Far more than the endpoint allows at once, on a busy machine too.
    const QByteArray opened = flood.readAllStandardOutput().trimmed();
    QVERIFY2(opened.toInt() > 500, opened.constData());
    // Once the flood has gone, the endpoint serves again and holds no more than it did.
    TAV_TRY_VERIFY_WITH_TIMEOUT(get("Host: 127.0.0.1").contains("/secret"), kIdleTimeoutMs + kWaitMs);
    const qint64 after = residentKb();
    if (kResidentMemoryTells) {
        QVERIFY2(after - before < 32 * 1024, qPrintable(QStringLiteral("%1 kB -> %2 kB").arg(before).arg(after)));
    }
}

QTEST_MAIN(TestEngineDevToolsServer)
#include "TestEngineDevToolsServer.moc"
