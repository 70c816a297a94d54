// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "TaskwardenTestClient.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtEndian>

#include "kescl/serialization/kesJson2Serialization.h"

// The lambda keeps every message the connection hands out between calls, in arrival order, so
// waitForResult can give back one that came while a send was still blocked in waitForBytesWritten.
TaskwardenTestClient::TaskwardenTestClient(const QString& socketPath)
    : m_path(socketPath)
    , m_connection(&m_socket)
{
    // A wait for bytes written reads what came meanwhile and hands it out here: kept for waitForResult.
    QObject::connect(&m_connection, &TasksProcessorLocalServerConnection::messageReceived,
        [this](const QString& message) { m_received << message; });
}

// Each attempt waits up to one second, and the deadline is only checked after an attempt fails, so
// at least one attempt is made even with a timeout of 0, and the call can end up to about a second
// past timeoutMs.
bool TaskwardenTestClient::connectToServer(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        m_socket.connectToServer(m_path);
        if (m_socket.waitForConnected(1000)) {
            return true;
        }
        // Resets the failed socket so that the next connectToServer starts from the unconnected
        // state.
        m_socket.abort();
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
}

bool TaskwardenTestClient::sendTask(AdminTask& task)
{
    // The task goes out as the same single frame sendText builds, so the server cannot tell the
    // two apart.
    return sendText(QString::fromStdString(serializeToJsonText(task, 0)));
}

bool TaskwardenTestClient::sendText(const QString& text)
{
    // False when framing fails or the bytes are not written within 30 seconds; any reply that
    // arrives during the wait lands in m_received.
    return m_connection.sendMessage(text) && m_socket.waitForBytesWritten(30000);
}

bool TaskwardenTestClient::sendRaw(const QByteArray& bytes)
{
    // A partial write counts as failure, so the caller knows the server got either all of bytes or
    // an error.
    return m_socket.write(bytes) == bytes.size() && m_socket.waitForBytesWritten(30000);
}

bool TaskwardenTestClient::waitForResult(AdminTaskResult& result, int timeoutMs)
{
    // Results that arrived during an earlier send are handed out first, one per call, before any
    // new wait.
    if (!m_received.isEmpty()) {
        return deserializeFromJsonText(result, m_received.takeFirst().toStdString(), 0);
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Polls in 200 ms slices so that a closed socket is noticed between slices rather than
        // only at the deadline.
        const QString message = m_connection.waitForMessage(200);
        if (!message.isEmpty()) {
            return deserializeFromJsonText(result, message.toStdString(), 0);
        }
        // Gives up early only once the server has closed and nothing is left to read; buffered
        // bytes after a close still get a chance to form a last result.
        if (m_socket.state() != QLocalSocket::ConnectedState && m_socket.bytesAvailable() == 0) {
            return false;
        }
    }
    return false;
}

bool TaskwardenTestClient::waitForDisconnected(int timeoutMs)
{
    if (m_socket.state() == QLocalSocket::UnconnectedState) {
        return true;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Reading and dropping whatever the server still sends lets the socket process the close;
        // without readAll the state could stay connected while data is pending.
        m_socket.waitForReadyRead(100);
        m_socket.readAll();
        if (m_socket.state() == QLocalSocket::UnconnectedState) {
            return true;
        }
    }
    return false;
}

bool TaskwardenTestClient::isConnected() const
{
    return m_connection.isConnected();
}

QLocalSocket& TaskwardenTestClient::socket()
{
    return m_socket;
}

void TaskwardenTestClient::close()
{
    m_socket.disconnectFromServer();
    // If disconnectFromServer could not finish at once, for instance with bytes still to write,
    // waits up to 5 seconds for it.
    if (m_socket.state() != QLocalSocket::UnconnectedState) {
        m_socket.waitForDisconnected(5000);
    }
}

QByteArray taskFrame(AdminTask& task)
{
    const QByteArray body = QByteArray::fromStdString(serializeToJsonText(task, 0));
    // Four zero bytes, then the body length written over them big-endian: a 300-byte body gives
    // the header 00 00 01 2C.
    QByteArray frame(4, '\0');
    qToBigEndian(static_cast<quint32>(body.size()), frame.data());
    return frame + body;
}

AdminTask makeCreateProcessTask(const QString& program, const QString& args, bool wait, quint32 id)
{
    AdminTask task;
    task.type = AdminTaskType::CreateProcess;
    task.id = id;
    task.createProcess.exe = program.toStdString();
    task.createProcess.args = args.toStdString();
    task.createProcess.wait = wait;
    return task;
}
