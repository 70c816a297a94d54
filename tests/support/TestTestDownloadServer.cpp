// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QSemaphore>
#include <QSslSocket>
#include <QTest>

#include "support/TestDownloadServer.h"
#include "support/TestServerThread.h"
#include "support/TestTlsCertificates.h"

namespace
{
constexpr int kWaitMs = 30000;
} // namespace

/** The loopback download server as a client meets it over TLS. */
class TestTestDownloadServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void testHeldRequestWaitsForRelease();

private:
    std::unique_ptr<TestTlsCertificates> m_certificates;
};

void TestTestDownloadServer::initTestCase()
{
    m_certificates = std::make_unique<TestTlsCertificates>();
    QVERIFY(m_certificates->isValid());
}

void TestTestDownloadServer::testHeldRequestWaitsForRelease()
{
    TestServerThread<TestDownloadServer> server;
    const quint16 port = server.call([this](TestDownloadServer* downloads) -> quint16 {
        downloads->setTls(m_certificates->serverCertificate(), m_certificates->serverKey());
        TestDownloadServer::Response held;
        held.body = "the installer";
        held.hold = true;
        downloads->setResponse(QStringLiteral("/held"), held);
        return downloads->start() ? downloads->serverPort() : 0;
    });
    QVERIFY(port != 0);
    TestDownloadServer* const downloads = server.call([](TestDownloadServer* s) { return s; });

    // The end of the client's handshake and its request reach the server together, as they do
    // when the server's thread is slow to run: the server then writes the rest of its handshake
    // while the request is already held. The server's thread waits while the client finishes.
    QSemaphore serverWaits;
    QSemaphore serverGoesOn;
    QSslSocket client;
    connect(&client, &QSslSocket::sslErrors, this, [&]() {
        QMetaObject::invokeMethod(
            downloads,
            [&]() {
                serverWaits.release();
                serverGoesOn.acquire();
            },
            Qt::QueuedConnection);
        serverWaits.acquire();
        // The test CA is not the client's: the handshake goes on only once the server waits.
        client.ignoreSslErrors();
    });
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    const bool encrypted = client.waitForEncrypted(kWaitMs);
    if (encrypted) {
        client.write("GET /held HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        while (client.encryptedBytesToWrite() + client.bytesToWrite() > 0 && client.waitForBytesWritten(kWaitMs)) {
        }
    }
    serverGoesOn.release();
    QVERIFY2(encrypted, qPrintable(client.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(server.call([](TestDownloadServer* s) { return s->heldCount(); }), 1, kWaitMs);
    server.call([](TestDownloadServer* s) { s->releaseHeld(); });
    // The whole answer, then the server's close.
    QByteArray answer;
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(kWaitMs)) {
        answer += client.readAll();
    }
    answer += client.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.constData());
    QVERIFY2(answer.endsWith("\r\n\r\nthe installer"), answer.constData());
}

QTEST_GUILESS_MAIN(TestTestDownloadServer)
#include "TestTestDownloadServer.moc"
