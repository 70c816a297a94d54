// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalSocket;

/**
 * One framed connection of the admin-task channel over a local socket, used by the client and the
 * server alike: each message is a 32-bit big-endian byte count followed by that much UTF-8 text.
 * Lives on the thread of its socket, which stays owned by whoever made it.
 */
class TasksProcessorLocalServerConnection : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TasksProcessorLocalServerConnection)

public:
    /** Largest message either side accepts; a peer announcing more is disconnected. */
    static constexpr quint32 kMaxMessageSize = 1024 * 1024;

    explicit TasksProcessorLocalServerConnection(QLocalSocket* socket, QObject* parent = nullptr);

    /** The next complete message, or an empty text when no complete frame is buffered yet. */
    QString readMessage();
    /** Blocks for the next non-empty message; each wait for data may last msecs. Empty on time-out. */
    QString waitForMessage(int msecs);
    bool isConnected() const;
    bool waitForConnected(int msecs);
    bool waitForBytesWritten(int msecs);

signals:
    void connectionEstablished();
    void messageReceived(const QString& message);
    /**
     * The peer announced a frame longer than kMaxMessageSize; the connection closes. Logged by the
     * connection itself unless something listens to this.
     */
    void frameRefused(quint32 length);
    void connectionClosed();

public slots:
    /** Queues one frame; false, with nothing written, when unconnected or the text is too long. */
    bool sendMessage(const QString& message);
    void onSocketConnected();
    void onSocketReadyRead();
    void onSocketDisconnected();

private:
    enum class FrameRead
    {
        Incomplete,
        Complete,
        Refused,
    };

    FrameRead readFrame(QByteArray& body);

    QPointer<QLocalSocket> m_socket;
    bool m_lengthRead = false;
    quint32 m_length = 0;
    bool m_waiting = false;
};
