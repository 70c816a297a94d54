// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/TasksProcessorLocalClient.h"

#include <QLocalSocket>

#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"

// Only stores the name; no socket exists until connectToServer.
TasksProcessorLocalClient::TasksProcessorLocalClient(const QString& serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

QString TasksProcessorLocalClient::serverName() const
{
    return m_serverName;
}

bool TasksProcessorLocalClient::isConnected() const
{
    // True only when a connection exists and its socket is in ConnectedState.
    return m_connection && m_connection->isConnected();
}

void TasksProcessorLocalClient::connectToServer()
{
    // A second attempt starts over on a fresh socket; the old one must not report into it.
    if (m_connection) {
        // Detached before the abort below, so the old socket's disconnect does not reach
        // onConnectionClosed and emit disconnected for the new attempt.
        m_connection->disconnect(this);
        // Both old objects are deleted later through the event loop rather than at once.
        m_connection->deleteLater();
        m_socket->abort();
        m_socket->deleteLater();
    }
    // The new socket and connection are children of this client, so they are destroyed with it.
    m_socket = new QLocalSocket(this);
    m_connection = new TasksProcessorLocalServerConnection(m_socket, this);
    connect(m_connection, &TasksProcessorLocalServerConnection::connectionEstablished, this,
        &TasksProcessorLocalClient::onConnectionEstablished);
    connect(m_connection, &TasksProcessorLocalServerConnection::connectionClosed, this,
        &TasksProcessorLocalClient::onConnectionClosed);
    connect(m_connection, &TasksProcessorLocalServerConnection::messageReceived, this,
        &TasksProcessorLocalClient::onMessageReceived);
    // Asynchronous. The outcome arrives as connectionEstablished, relayed as connected, or is
    // awaited through waitForConnected.
    m_socket->connectToServer(m_serverName, QIODevice::ReadWrite);
}

void TasksProcessorLocalClient::sendMessage(const QString& message)
{
    // Without a connection the message is dropped with a warning. The connection's own false
    // result (not connected, too large) is not passed on.
    if (!m_connection) {
        qWarning("Admin-task message not sent: not connected to %s", qUtf8Printable(m_serverName));
        return;
    }
    m_connection->sendMessage(message);
}

void TasksProcessorLocalClient::onConnectionEstablished()
{
    // Relays the connection's signal under the client's name.
    emit connected();
}

void TasksProcessorLocalClient::onMessageReceived(const QString& message)
{
    // Virtual; AdminTasksProcessorClient replaces it and queues parsed results instead.
    emit messageReceived(message);
}

void TasksProcessorLocalClient::onConnectionClosed()
{
    emit disconnected();
}

TasksProcessorLocalServerConnection* TasksProcessorLocalClient::connection() const
{
    // Null until connectToServer, then the connection of the latest attempt.
    return m_connection;
}
