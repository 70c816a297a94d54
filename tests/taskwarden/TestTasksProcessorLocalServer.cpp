// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "TaskwardenTestClient.h"
#include "taskwarden/TasksProcessorLocalServer.h"

class TestTasksProcessorLocalServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void testIdsAndConnectionsChanged();
    void testMessagesCarryTheirConnection();
    void testConnectionsPerUserBounded();
    void testSocketOpenToEveryone();
    void testDescriptorItCannotTakeIsClosed();

private:
    QString socketPath() const;

    // Made afresh by init before every test, so each server gets its own empty folder and socket
    // path.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QString TestTasksProcessorLocalServer::socketPath() const
{
    return m_dir->filePath(QStringLiteral("tasks.sock"));
}

void TestTasksProcessorLocalServer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTasksProcessorLocalServer::testIdsAndConnectionsChanged()
{
    TasksProcessorLocalServer server(socketPath());
    server.start();
    QVERIFY(server.isListening());
    // The spies are attached before any client connects, so no signal is missed.
    QSignalSpy opened(&server, &TasksProcessorLocalServer::newConnection);
    QSignalSpy closed(&server, &TasksProcessorLocalServer::connectionClosed);
    QSignalSpy changed(&server, &TasksProcessorLocalServer::hasConnectionsChanged);

    auto first = std::make_unique<TaskwardenTestClient>(socketPath());
    auto second = std::make_unique<TaskwardenTestClient>(socketPath());
    QVERIFY(first->connectToServer());
    QVERIFY(second->connectToServer());
    // Connection ids count up from 1 in the order the connections are accepted.
    QTRY_COMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0).at(0).toUInt(), 1u);
    QCOMPARE(opened.at(1).at(0).toUInt(), 2u);
    // Only the change from no connections to some is signalled; the second connection adds no
    // signal.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QVERIFY(server.hasConnections());

    first->close();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toUInt(), 1u);
    // With one of two closed a connection remains, so there is still only the one change signal.
    QCOMPARE(changed.count(), 1);

    // A new connection never takes a freed number.
    TaskwardenTestClient third(socketPath());
    QVERIFY(third.connectToServer());
    QTRY_COMPARE(opened.count(), 3);
    QCOMPARE(opened.at(2).at(0).toUInt(), 3u);

    second->close();
    third.close();
    QTRY_COMPARE(closed.count(), 3);
    // The last of three connections closing gives the second change signal, this time false.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    // With nothing connected, the message sent to id 1 below must be dropped without a crash; the
    // test asserts nothing more about it.
    QVERIFY(!server.hasConnections());
    // Sending to a closed connection is ignored.
    server.sendMessage(1, QStringLiteral("{}"));
}

void TestTasksProcessorLocalServer::testMessagesCarryTheirConnection()
{
    TasksProcessorLocalServer server(socketPath());
    server.start();
    QSignalSpy received(&server, &TasksProcessorLocalServer::messageReceived);
    TaskwardenTestClient first(socketPath());
    TaskwardenTestClient second(socketPath());
    QVERIFY(first.connectToServer());
    QVERIFY(second.connectToServer());
    // The second client sends first, so each message is matched to its sender's id rather than to
    // the order of connecting.
    QVERIFY(second.sendText(QStringLiteral("from second")));
    QTRY_COMPARE(received.count(), 1);
    // The non-ASCII letter checks that the text arrives decoded as UTF-8.
    QVERIFY(first.sendText(QString::fromUtf8("from first, zoë")));
    QTRY_COMPARE(received.count(), 2);
    QCOMPARE(received.at(0).at(0).toUInt(), 2u);
    QCOMPARE(received.at(0).at(1).toString(), QStringLiteral("from second"));
    QCOMPARE(received.at(1).at(0).toUInt(), 1u);
    QCOMPARE(received.at(1).at(1).toString(), QString::fromUtf8("from first, zoë"));

    // Seeded with another value so the comparison shows peerUid wrote it; the peer is this test
    // process, hence getuid. Id 99 names no connection and must give false.
    quint32 uid = 12345;
    QVERIFY(server.peerUid(1, uid));
    QCOMPARE(uid, quint32(getuid()));
    QVERIFY(!server.peerUid(99, uid));
}

void TestTasksProcessorLocalServer::testConnectionsPerUserBounded()
{
    TasksProcessorLocalServer server(socketPath());
    server.start();
    QSignalSpy opened(&server, &TasksProcessorLocalServer::newConnection);
    std::vector<std::unique_ptr<TaskwardenTestClient>> clients;
    // All clients run as this process's user, so they all count toward one user's limit.
    for (int i = 0; i < TasksProcessorLocalServer::kMaxConnectionsPerUser; ++i) {
        clients.push_back(std::make_unique<TaskwardenTestClient>(socketPath()));
        QVERIFY(clients.back()->connectToServer());
    }
    QTRY_COMPARE(opened.count(), TasksProcessorLocalServer::kMaxConnectionsPerUser);

    TaskwardenTestClient refused(socketPath());
    // The socket-level connect still succeeds; the server then closes the extra connection, so its
    // state falls back to unconnected and no newConnection is emitted.
    QVERIFY(refused.connectToServer());
    QTRY_COMPARE(refused.socket().state(), QLocalSocket::UnconnectedState);
    QCOMPARE(opened.count(), TasksProcessorLocalServer::kMaxConnectionsPerUser);

    // One that leaves makes room for another.
    QSignalSpy closed(&server, &TasksProcessorLocalServer::connectionClosed);
    // Closing one frees a place for the same user; the next client becomes connection
    // kMaxConnectionsPerUser + 1.
    clients.front()->close();
    QTRY_COMPARE(closed.count(), 1);
    TaskwardenTestClient admitted(socketPath());
    QVERIFY(admitted.connectToServer());
    QTRY_COMPARE(opened.count(), TasksProcessorLocalServer::kMaxConnectionsPerUser + 1);
    QCOMPARE(admitted.socket().state(), QLocalSocket::ConnectedState);
}

void TestTasksProcessorLocalServer::testSocketOpenToEveryone()
{
    TasksProcessorLocalServer server(socketPath());
    server.start();
    const QFileInfo socket(socketPath());
    QVERIFY(socket.exists());
    // Other users need write permission on a Unix socket file to connect to it; read is expected
    // as well.
    const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(socket.permissions() & everyone, everyone);
}

void TestTasksProcessorLocalServer::testDescriptorItCannotTakeIsClosed()
{
    TasksProcessorLocalServer server(socketPath());
    server.start();
    QVERIFY(server.isListening());
    QSignalSpy opened(&server, &TasksProcessorLocalServer::newConnection);
    // A descriptor that refers to the socket without being one that can be used: it cannot
    // become a connection, and it is the server's all the same.
    const int descriptor = ::open(QFile::encodeName(socketPath()).constData(), O_PATH | O_CLOEXEC);
    // O_PATH gives a descriptor for the path without opening it for I/O, so it can never become a
    // working connection.
    QVERIFY(descriptor >= 0);
    // The /proc/self/fd link shows what the descriptor number refers to at any moment; before the
    // hand-over it must name the socket.
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
    QCOMPARE(QFile::symLinkTarget(QFile::decodeName(link)), socketPath());
    // Handed to the server directly, as its listener would; ownership passes with it, so the
    // server must close it even though no connection is made.
    server.onNewConnection(descriptor);
    QCOMPARE(opened.count(), 0);

    // Closed: its number names nothing, or something else.
    const QString target = QFile::symLinkTarget(QFile::decodeName(link));
    // If the number still names the socket the server kept it open: it is closed here so the
    // descriptor does not outlive the test, and the check below then fails.
    if (target == socketPath()) {
        ::close(descriptor);
    }
    QVERIFY(target != socketPath());
}

QTEST_GUILESS_MAIN(TestTasksProcessorLocalServer)
#include "TestTasksProcessorLocalServer.moc"
