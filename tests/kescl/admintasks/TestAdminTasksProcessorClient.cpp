// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <memory>

#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTasksProcessorClient.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/serialization/kesJson2Serialization.h"
#include "support/TestFiles.h"

namespace
{

// This builds the text the server sends for one result with the given error and exit code.
QString resultText(const std::string& error, int exitCode)
{
    AdminTaskResult result;
    result.error = error;
    result.createProcess.exitCode = exitCode;
    return QString::fromStdString(serializeToJsonText(result, 0));
}

} // namespace

/** The task client against a local server of the test, on a real Unix socket. */
class TestAdminTasksProcessorClient : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void testTaskArrivesAsSent();
    void testResultsQueuedInArrivalOrder();
    void testUnreadableResultDropped();
    void testWaitForResultDoesNotQueue();
    void testNoServer();
    void testDisconnectedSignal();

private:
    /** Connects the client and accepts it on the server side. */
    bool connectClient(AdminTasksProcessorClient& client);
    void serverSend(const QString& text);

    // A fresh temporary folder holds the socket for each test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QLocalServer> m_server;
    // These are not owned here: the server parents the accepted socket, and the connection is
    // built with that socket as an argument. cleanup only forgets them.
    QLocalSocket* m_peer = nullptr;
    TasksProcessorLocalServerConnection* m_peerConnection = nullptr;
};

void TestAdminTasksProcessorClient::init()
{
    m_dir = std::make_unique<QTemporaryDir>(TestFiles::socketFolderTemplate());
    QVERIFY(m_dir->isValid());
    m_server = std::make_unique<QLocalServer>();
    QVERIFY(m_server->listen(m_dir->filePath(QStringLiteral("tasks.sock"))));
}

// The server is destroyed before its folder, so the socket it listens on goes before the folder is
// removed.
void TestAdminTasksProcessorClient::cleanup()
{
    m_peer = nullptr;
    m_peerConnection = nullptr;
    m_server.reset();
    m_dir.reset();
}

// Both sides must finish, with the client connected and the server having accepted, each within 30
// s. The accepted socket is then wrapped so the test can send and read whole messages.
bool TestAdminTasksProcessorClient::connectClient(AdminTasksProcessorClient& client)
{
    client.connectToServer();
    if (!client.waitForConnected(30000) || !m_server->waitForNewConnection(30000)) {
        return false;
    }
    m_peer = m_server->nextPendingConnection();
    m_peerConnection = new TasksProcessorLocalServerConnection(m_peer, m_peer);
    return m_peer && client.isConnected();
}

// A failure here ends only this helper, but the QVERIFY still marks the test as failed.
void TestAdminTasksProcessorClient::serverSend(const QString& text)
{
    QVERIFY(m_peerConnection->sendMessage(text));
    QVERIFY(m_peer->waitForBytesWritten(30000));
}

// A task sent by the client must reach the server whole, with quoted, spaced and non-ASCII args
// intact and the default type CreateProcess.
void TestAdminTasksProcessorClient::testTaskArrivesAsSent()
{
    AdminTasksProcessorClient client(m_server->fullServerName());
    QVERIFY(connectClient(client));
    AdminTask task;
    task.createProcess.exe = "/opt/tavora/setup";
    task.createProcess.args = "/VERYSILENT \"/home/zoë/My Apps\"";
    task.createProcess.wait = true;
    QVERIFY(client.sendTask(task));
    QVERIFY(client.waitForBytesWritten(30000));

    const QString text = m_peerConnection->waitForMessage(30000);
    AdminTask received;
    QVERIFY(deserializeFromJsonText(received, text.toStdString(), 0));
    QCOMPARE(received.type, AdminTaskType::CreateProcess);
    QCOMPARE(received.createProcess.exe, task.createProcess.exe);
    QCOMPARE(received.createProcess.args, task.createProcess.args);
    QCOMPARE(received.createProcess.wait, true);
}

// Each result raises gotTaskResult once, and takeResult hands them back oldest first: exit codes
// 1, 2, 3.
void TestAdminTasksProcessorClient::testResultsQueuedInArrivalOrder()
{
    AdminTasksProcessorClient client(m_server->fullServerName());
    QVERIFY(connectClient(client));
    QSignalSpy results(&client, &AdminTasksProcessorClient::gotTaskResult);
    serverSend(resultText("", 1));
    serverSend(resultText("signature_check_failure", 2));
    serverSend(resultText("", 3));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 3, 30000);
    QCOMPARE(client.takeResult().createProcess.exitCode, 1);
    const AdminTaskResult second = client.takeResult();
    QCOMPARE(second.error, std::string("signature_check_failure"));
    QCOMPARE(second.createProcess.exitCode, 2);
    QCOMPARE(client.takeResult().createProcess.exitCode, 3);
}

// A result missing required fields and a text that is not JSON are both dropped without a signal.
// Only the third message counts.
void TestAdminTasksProcessorClient::testUnreadableResultDropped()
{
    AdminTasksProcessorClient client(m_server->fullServerName());
    QVERIFY(connectClient(client));
    QSignalSpy results(&client, &AdminTasksProcessorClient::gotTaskResult);
    serverSend(QStringLiteral("{\"type\": \"create_process\"}"));
    serverSend(QStringLiteral("not json"));
    serverSend(resultText("", 7));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 30000);
    QCOMPARE(client.takeResult().createProcess.exitCode, 7);
}

// waitForResult hands the result straight back, so neither it nor the unreadable message that
// follows raises gotTaskResult.
void TestAdminTasksProcessorClient::testWaitForResultDoesNotQueue()
{
    AdminTasksProcessorClient client(m_server->fullServerName());
    QVERIFY(connectClient(client));
    QSignalSpy results(&client, &AdminTasksProcessorClient::gotTaskResult);
    serverSend(resultText("", 5));
    AdminTaskResult result;
    QVERIFY(client.waitForResult(result, 30000));
    QCOMPARE(result.createProcess.exitCode, 5);

    serverSend(QStringLiteral("not json"));
    QVERIFY(!client.waitForResult(result, 30000));
    // processEvents gives any queued signal a chance to fire before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(results.count(), 0);
}

// With no server, sendTask fails both before connecting and after the failed connect.
void TestAdminTasksProcessorClient::testNoServer()
{
    AdminTasksProcessorClient client(m_dir->filePath(QStringLiteral("absent.sock")));
    AdminTask task;
    QVERIFY(!client.sendTask(task));
    client.connectToServer();
    QVERIFY(!client.waitForConnected(1000));
    QVERIFY(!client.isConnected());
    QVERIFY(!client.sendTask(task));
}

// When the server side aborts, the client emits disconnected exactly once and no longer reports
// itself connected.
void TestAdminTasksProcessorClient::testDisconnectedSignal()
{
    AdminTasksProcessorClient client(m_server->fullServerName());
    QVERIFY(connectClient(client));
    QSignalSpy disconnected(&client, &AdminTasksProcessorClient::disconnected);
    m_peer->abort();
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    QVERIFY(!client.isConnected());
}

QTEST_GUILESS_MAIN(TestAdminTasksProcessorClient)
#include "TestAdminTasksProcessorClient.moc"
