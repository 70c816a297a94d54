// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestDownloadServer.h"

#include <algorithm>
#include <utility>

#include <QHostAddress>
#include <QSslSocket>

namespace
{
constexpr qint64 kChunk = 256 * 1024;
constexpr qint64 kLowWater = 1024 * 1024;
// A prime period, so that the pattern never lines up with chunks or pages.
constexpr int kPatternSize = 65521;

const QByteArray& pattern()
{
    static const QByteArray bytes = []() {
        QByteArray generated(kPatternSize, Qt::Uninitialized);
        quint32 state = 12345;
        for (int i = 0; i < kPatternSize; ++i) {
            state = state * 1103515245u + 12345u;
            generated[i] = static_cast<char>(state >> 24);
        }
        return generated;
    }();
    return bytes;
}

/** length bytes of the generated body from offset on. */
QByteArray generated(qint64 offset, qint64 length)
{
    QByteArray piece;
    piece.reserve(static_cast<int>(length));
    while (piece.size() < length) {
        const int start = static_cast<int>(offset % kPatternSize);
        const int take = static_cast<int>(qMin<qint64>(kPatternSize - start, length - piece.size()));
        piece.append(pattern().constData() + start, take);
        offset += take;
    }
    return piece;
}

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

/** What a connection still has to send. */
struct TestDownloadServer::Connection
{
    QByteArray request;
    Response response;
    qint64 sent = 0;
    /** The connection's one request was read: whatever else comes on it is not answered. */
    bool requested = false;
    /** Its answer is going out; never while the request is held. */
    bool answering = false;
};

TestDownloadServer::TestDownloadServer(QObject* parent)
    : QTcpServer(parent)
{
}

TestDownloadServer::~TestDownloadServer()
{
    close();
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        disconnect(socket, nullptr, this, nullptr);
        delete m_connections.take(socket);
        delete socket;
    }
}

QByteArray TestDownloadServer::generatedBody(qint64 offset, qint64 length)
{
    return generated(offset, length);
}

void TestDownloadServer::setTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_tls = true;
    m_certificate = certificate;
    m_key = key;
}

bool TestDownloadServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

QUrl TestDownloadServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(path));
}

void TestDownloadServer::setResponse(const QString& path, const Response& response)
{
    m_responses.insert(path, response);
}

QList<QHash<QByteArray, QByteArray>> TestDownloadServer::requestHeaders() const
{
    return m_requestHeaders;
}

QList<QByteArray> TestDownloadServer::requestTargets() const
{
    return m_requestTargets;
}

void TestDownloadServer::releaseHeld()
{
    const QList<QPair<QPointer<QTcpSocket>, QString>> held = std::exchange(m_held, {});
    for (const auto& request : held) {
        if (request.first && m_connections.contains(request.first)) {
            answer(request.first, request.second, true);
        }
    }
}

int TestDownloadServer::heldCount() const
{
    return m_held.size();
}

void TestDownloadServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    m_connections.insert(socket, new Connection);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readRequest(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket]() { pump(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
        delete m_connections.take(socket);
        // A client that gave up on a held request (Qt's HTTP layer sends it again on a new
        // connection) is no longer waiting: only requests still waiting count as held.
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                         [socket](const QPair<QPointer<QTcpSocket>, QString>& held) { return held.first == socket; }),
            m_held.end());
        socket->deleteLater();
    });
    if (m_tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this, socket]() { pump(socket); });
        ssl->startServerEncryption();
    }
}

void TestDownloadServer::readRequest(QTcpSocket* socket)
{
    Connection* connection = m_connections.value(socket);
    if (!connection || connection->requested) {
        socket->readAll();
        return;
    }
    connection->request += socket->readAll();
    const int end = connection->request.indexOf("\r\n\r\n");
    if (end < 0) {
        return;
    }
    const QList<QByteArray> lines = connection->request.left(end).split('\n');
    QHash<QByteArray, QByteArray> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
    }
    m_requestHeaders.append(headers);
    const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
    m_requestTargets.append(target);
    connection->requested = true;
    answer(socket, QUrl(QString::fromLatin1(target)).path(), false);
}

void TestDownloadServer::answer(QTcpSocket* socket, const QString& path, bool released)
{
    Connection* connection = m_connections.value(socket);
    const auto it = m_responses.constFind(path);
    if (!released && it != m_responses.constEnd() && it->hold) {
        m_held.append({socket, path});
        return;
    }
    // Only now is there something to pump: a TLS socket reports bytes written after its handshake
    // (its session tickets), which may come while the request is held.
    connection->answering = true;
    connection->sent = 0;
    if (it == m_responses.constEnd()) {
        connection->response.status = 404;
        connection->response.body = "not found";
    } else {
        connection->response = *it;
    }
    const Response& response = connection->response;
    const qint64 size = response.generatedSize > 0 ? response.generatedSize : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (!response.location.isEmpty()) {
        head += "Location: " + response.location + "\r\n";
    }
    switch (response.framing) {
    case Framing::ContentLength:
        head += "Content-Length: " + QByteArray::number(response.announcedSize >= 0 ? response.announcedSize : size)
            + "\r\n";
        break;
    case Framing::Chunked:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case Framing::ConnectionClose:
        break;
    }
    head += "\r\n";
    socket->write(head);
    pump(socket);
}

void TestDownloadServer::pump(QTcpSocket* socket)
{
    Connection* connection = m_connections.value(socket);
    if (!connection || !connection->answering) {
        return;
    }
    const Response& response = connection->response;
    const qint64 size = response.generatedSize > 0 ? response.generatedSize : response.body.size();
    const qint64 limit = response.stallAfter >= 0 ? qMin(response.stallAfter, size) : size;
    // What waits to go out, encrypted or not: a TLS socket reports data as written once it is
    // encrypted, long before the client took it.
    const auto* ssl = qobject_cast<QSslSocket*>(socket);
    const auto waiting = [socket, ssl]() {
        return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    };
    while (connection->sent < limit && waiting() < kLowWater) {
        const qint64 length = qMin(kChunk, limit - connection->sent);
        QByteArray piece;
        if (response.generatedSize > 0) {
            piece = generated(connection->sent, length);
        } else {
            piece = response.body.mid(static_cast<int>(connection->sent), static_cast<int>(length));
        }
        if (response.framing == Framing::Chunked) {
            piece = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        // A client that hung up takes nothing more: an endless body must not go on for ever.
        if (socket->write(piece) < 0) {
            return;
        }
        connection->sent += length;
    }
    if (connection->sent < size) {
        return;
    }
    if (response.framing == Framing::Chunked) {
        socket->write("0\r\n\r\n");
    }
    connection->answering = false;
    connection->sent = 0;
    // Once everything is out, the connection closes: that ends a body framed by the close.
    socket->disconnectFromHost();
}
