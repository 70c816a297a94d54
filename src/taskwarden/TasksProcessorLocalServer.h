// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include "taskwarden/UserLogLimit.h"
#include "taskwarden/linux/LocalSocketListener.h"

class QLocalSocket;
class TasksProcessorLocalServerConnection;

/**
 * The task service's listening socket: any local user may connect; each accepted connection gets
 * the next number, from 1 and never reused during a run, and the user the kernel names as its
 * peer. One user holds at most kMaxConnectionsPerUser connections at a time, and all users together
 * at most maxConnections(), well below the descriptors the process may hold; more are closed at
 * once, and the service keeps listening even when it runs out of descriptors. A connection whose
 * peer leaves more than kMaxUnsentBytes of replies unread is closed, so a client that never reads
 * cannot make the service hold its replies without end.
 */
class TasksProcessorLocalServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TasksProcessorLocalServer)

public:
    using connection_id = quint32;

    static constexpr int kMaxConnectionsPerUser = 16;
    /** The bound on all users' connections: a quarter of the descriptors, within these. */
    static constexpr int kMinConnectionsOverall = 8;
    static constexpr int kMaxConnectionsOverall = 1024;
    /** Far above what a client's few running tasks ever leave waiting. */
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;

    explicit TasksProcessorLocalServer(const QString& serverName, QObject* parent = nullptr);
    ~TasksProcessorLocalServer() override;

    bool hasConnections() const;
    bool isListening() const;
    /** How many connections all users together may hold, from the descriptor limit at construction. */
    int maxConnections() const;
    /** The user id of the connection's peer; false when the connection is not open. */
    bool peerUid(connection_id id, quint32& uid) const;
    /** Whether a log line about the user may be written now (UserLogLimit). */
    bool mayLog(quint32 uid);

signals:
    void newConnection(TasksProcessorLocalServer::connection_id id);
    void messageReceived(TasksProcessorLocalServer::connection_id id, const QString& message);
    void connectionClosed(TasksProcessorLocalServer::connection_id id);
    void hasConnectionsChanged(bool has);

public slots:
    void start();
    void stop();
    void sendMessage(TasksProcessorLocalServer::connection_id id, const QString& message);
    void onNewConnection(qintptr descriptor);
    void onConnectionClosed();
    void onConnectionMessageReceived(const QString& message);

private:
    struct Connection
    {
        TasksProcessorLocalServerConnection* connection = nullptr;
        QLocalSocket* socket = nullptr;
        quint32 uid = 0;
    };

    int connectionsOf(quint32 uid) const;

    QString m_serverName;
    LocalSocketListener m_listener;
    int m_maxConnections;
    connection_id m_nextId = 1;
    QHash<connection_id, Connection> m_connections;
    QHash<TasksProcessorLocalServerConnection*, connection_id> m_ids;
    UserLogLimit m_logLimit;
    QTimer m_logIntervals;
};
