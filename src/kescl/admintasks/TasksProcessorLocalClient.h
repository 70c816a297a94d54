// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>

class QLocalSocket;
class TasksProcessorLocalServerConnection;

/**
 * tavdesk's end of one framed connection to the task service's local socket. The socket and the
 * connection are children of the client; used only by the thread that made it.
 */
class TasksProcessorLocalClient : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TasksProcessorLocalClient)

public:
    explicit TasksProcessorLocalClient(const QString& serverName, QObject* parent = nullptr);

    QString serverName() const;
    /** False before connectToServer and once the connection is lost. */
    bool isConnected() const;

signals:
    void connected();
    void disconnected();
    void messageReceived(const QString& message);

public slots:
    /** Starts connecting; the outcome comes by signal or through a blocking wait of a subclass. */
    void connectToServer();
    /** Queues one frame; the caller must have called connectToServer. */
    void sendMessage(const QString& message);
    void onConnectionEstablished();
    virtual void onMessageReceived(const QString& message);
    void onConnectionClosed();

protected:
    /** Absent until connectToServer. */
    TasksProcessorLocalServerConnection* connection() const;

private:
    QString m_serverName;
    QLocalSocket* m_socket = nullptr;
    TasksProcessorLocalServerConnection* m_connection = nullptr;
};
