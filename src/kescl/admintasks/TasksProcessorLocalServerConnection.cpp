// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"

#include <QLocalSocket>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QtEndian>

namespace
{

// Each frame is a 4-byte big-endian length followed by that many UTF-8 bytes.
constexpr qint64 kLengthSize = 4;

QString decode(const QByteArray& body)
{
    // QString::fromUtf8(QByteArray) would stop at the first zero byte.
    return QString::fromUtf8(body.constData(), body.size());
}

} // namespace

// A null socket is accepted; after that, reads yield nothing and waits and sends fail.
TasksProcessorLocalServerConnection::TasksProcessorLocalServerConnection(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    if (socket) {
        connect(socket, &QLocalSocket::connected, this, &TasksProcessorLocalServerConnection::onSocketConnected);
        connect(socket, &QLocalSocket::readyRead, this, &TasksProcessorLocalServerConnection::onSocketReadyRead);
        connect(socket, &QLocalSocket::disconnected, this, &TasksProcessorLocalServerConnection::onSocketDisconnected);
    }
}

// Does not block: returns empty text unless a whole frame is already buffered. An empty frame also
// reads as empty text.
QString TasksProcessorLocalServerConnection::readMessage()
{
    QByteArray body;
    if (readFrame(body) != FrameRead::Complete) {
        return {};
    }
    return decode(body);
}

QString TasksProcessorLocalServerConnection::waitForMessage(int msecs)
{
    if (!m_socket) {
        return {};
    }
    // readyRead can fire during waitForReadyRead. The flag makes onSocketReadyRead leave the
    // frames to this loop instead of emitting them.
    m_waiting = true;
    // Clears the flag on every return path.
    const auto done = qScopeGuard([this] { m_waiting = false; });
    for (;;) {
        // Frames may be buffered already, e.g. two results that arrived in one piece.
        QByteArray body;
        FrameRead read;
        // Empty frames are skipped; with a zero-length frame and then a 5-byte frame buffered, the
        // 5-byte body is returned.
        while ((read = readFrame(body)) == FrameRead::Complete) {
            if (!body.isEmpty()) {
                return decode(body);
            }
        }
        // msecs applies to each wait, not in total, so each arrival of partial data starts a new
        // timeout. A refused frame ends the wait because the socket was aborted.
        if (read == FrameRead::Refused || !m_socket || !m_socket->waitForReadyRead(msecs)) {
            return {};
        }
    }
}

bool TasksProcessorLocalServerConnection::isConnected() const
{
    return m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

bool TasksProcessorLocalServerConnection::waitForConnected(int msecs)
{
    return m_socket && m_socket->waitForConnected(msecs);
}

bool TasksProcessorLocalServerConnection::waitForBytesWritten(int msecs)
{
    return m_socket && m_socket->waitForBytesWritten(msecs);
}

bool TasksProcessorLocalServerConnection::sendMessage(const QString& message)
{
    const QByteArray body = message.toUtf8();
    // Checked before the connection state, so an oversized message is always warned about.
    if (static_cast<quint64>(body.size()) > kMaxMessageSize) {
        qWarning("Admin-task message of %lld bytes not sent: the limit is %u bytes",
            static_cast<long long>(body.size()), kMaxMessageSize);
        return false;
    }
    if (!isConnected()) {
        return false;
    }
    char length[kLengthSize];
    // A 300-byte body gets the prefix bytes 00 00 01 2C.
    qToBigEndian(static_cast<quint32>(body.size()), length);
    // True when both the prefix and the body were taken into the socket's buffer. Delivery is not
    // awaited; waitForBytesWritten does that.
    return m_socket->write(length, kLengthSize) == kLengthSize && m_socket->write(body) == body.size();
}

void TasksProcessorLocalServerConnection::onSocketConnected()
{
    emit connectionEstablished();
}

void TasksProcessorLocalServerConnection::onSocketReadyRead()
{
    // While waitForMessage blocks, it reads the frames itself. Taking them here would hand them to
    // messageReceived instead of to the waiter.
    if (m_waiting) {
        return;
    }
    // A receiver may drop the connection while handling a message.
    const QPointer<TasksProcessorLocalServerConnection> alive(this);
    QByteArray body;
    while (readFrame(body) == FrameRead::Complete) {
        // An empty frame carries nothing, but the frames behind it are already here and owed an answer.
        if (body.isEmpty()) {
            continue;
        }
        emit messageReceived(decode(body));
        // The QPointer becomes null if a receiver deleted this object; reading on would touch a
        // destroyed object.
        if (!alive) {
            return;
        }
    }
}

void TasksProcessorLocalServerConnection::onSocketDisconnected()
{
    emit connectionClosed();
}

// Works across calls. m_lengthRead remembers that the prefix was already consumed, so a body that
// arrives later is finished by a later call without reading the length again.
TasksProcessorLocalServerConnection::FrameRead TasksProcessorLocalServerConnection::readFrame(QByteArray& body)
{
    if (!m_socket) {
        return FrameRead::Incomplete;
    }
    if (!m_lengthRead) {
        // Nothing is consumed until all four length bytes are buffered.
        if (m_socket->bytesAvailable() < kLengthSize) {
            return FrameRead::Incomplete;
        }
        char length[kLengthSize];
        if (m_socket->read(length, kLengthSize) != kLengthSize) {
            return FrameRead::Incomplete;
        }
        m_length = qFromBigEndian<quint32>(length);
        // A length of exactly kMaxMessageSize is still accepted.
        if (m_length > kMaxMessageSize) {
            // Waiting for the body would let any local user make us buffer up to 4 GiB.
            if (isSignalConnected(QMetaMethod::fromSignal(&TasksProcessorLocalServerConnection::frameRefused))) {
                // If a receiver is connected to frameRefused it gets the length; otherwise a
                // warning is logged.
                emit frameRefused(m_length);
            } else {
                qWarning("Admin-task connection closed: a frame of %u bytes exceeds the limit of %u bytes", m_length,
                    kMaxMessageSize);
            }
            m_length = 0;
            // The stream is dropped, since the bytes after a refused length can no longer be split
            // into frames.
            m_socket->abort();
            return FrameRead::Refused;
        }
        m_lengthRead = true;
    }
    // With a length of 100 and only 60 bytes buffered, this returns Incomplete and the 60 bytes
    // stay in the socket.
    if (m_socket->bytesAvailable() < m_length) {
        return FrameRead::Incomplete;
    }
    body = m_socket->read(m_length);
    // Reset so the next call starts at a new length prefix. A zero-length frame completes at once
    // with an empty body.
    m_lengthRead = false;
    return FrameRead::Complete;
}
