// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestHttpServer.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace
{

// Maps the statuses this server is given to reason phrases for the status line; any other code,
// such as 403, goes out as "HTTP/1.1 403 Status".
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

/** The listening socket: hands out plain sockets, or sockets that begin a TLS handshake. */
class TestHttpServer::Listener : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

    // Null until setTls() sets it; a null certificate means plain HTTP both here and in url().
    QSslCertificate certificate;
    QSslKey key;

protected:
    // Without a certificate the base class makes the plain socket. With one, the socket is queued
    // as a pending connection in the same way, so the newConnection handler picks it up, and the
    // server side of the handshake starts at once.
    void incomingConnection(qintptr socketDescriptor) override
    {
        if (certificate.isNull()) {
            QTcpServer::incomingConnection(socketDescriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        // When the descriptor cannot be adopted, the connection is dropped without a pending
        // socket or a signal.
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        // Clients present no certificate, so none is asked for or checked.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }
};

TestHttpServer::TestHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new Listener(this))
{
    // Drains every pending socket on each signal, since one signal can stand for several
    // connections. A socket deletes itself after the client disconnects, and its partial-request
    // buffer is dropped when it is destroyed, so m_buffers keeps no key for a socket that is gone.
    connect(m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket]() { m_buffers.remove(socket); });
        }
    });
}

TestHttpServer::~TestHttpServer()
{
    // The sockets are the listener's children; they must go while the buffers they clean up exist.
    m_server->close();
    // Closing first stops new sockets from arriving during the sweep; only direct children are
    // taken, which are the sockets the listener made.
    qDeleteAll(m_server->findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly));
}

quint16 TestHttpServer::unusedPort()
{
    // Port 0 lets the system pick a free loopback port. The probe closes as it goes out of scope
    // on return, leaving the port free with no listener; if listen fails, serverPort() gives 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void TestHttpServer::setTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_server->certificate = certificate;
    m_server->key = key;
}

bool TestHttpServer::start()
{
    // Port 0 lets the system choose; port() reads the choice back, and gives 0 before a successful
    // start.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl TestHttpServer::url(const QString& path) const
{
    const QString scheme = m_server->certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path));
}

void TestHttpServer::setResponse(const QString& path, const Response& response)
{
    // Keyed by path alone, without a query; a second call for the same path replaces the first.
    m_responses.insert(path, response);
}

void TestHttpServer::setPage(const QString& path, const QByteArray& html)
{
    Response response;
    response.body = html;
    setResponse(path, response);
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    return m_requests;
}

void TestHttpServer::releaseHeld()
{
    // m_held is emptied before answering. QPointer turns sockets deleted since they were held into
    // nulls, and these are skipped.
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket>& socket : held) {
        if (socket) {
            answer(socket, Response());
        }
    }
}

void TestHttpServer::readRequest(QTcpSocket* socket)
{
    // Chunks pile up in the socket's buffer until the head, and then Content-Length bytes of body,
    // have arrived. Each answer closes the connection, so one request is parsed per socket.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // In "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", headerEnd is the position of the blank line, and
    // the body starts 4 bytes after it.
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    Request request;
    // Splitting on '\n' leaves a '\r' at each line end, which trimmed() removes. Names are
    // lowercased so lookups match any case, and a repeated header keeps its last value.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // A colon at 0, or none at all, means the line has no name and is skipped.
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
    }
    const QString path = QUrl(QString::fromLatin1(request.target)).path();
    const auto it = m_responses.constFind(path);
    if (it != m_responses.constEnd() && it->stallBody) {
        // Nothing more is taken from the connection: the sender's buffers fill and its upload stops.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        // The socket is never answered; it stays open until the client disconnects or the server
        // is destroyed.
        socket->setReadBufferSize(1);
        request.body = buffer.mid(headerEnd + 4);
        m_buffers.remove(socket);
        m_requests.append(request);
        emit requestReceived(request.target);
        return;
    }
    // A missing or non-numeric Content-Length counts as 0, so the request is complete at its head.
    // With headerEnd 40 and length 5, it waits for 49 bytes.
    const int length = request.headers.value("content-length").toInt();
    if (buffer.size() < headerEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    m_buffers.remove(socket);
    m_requests.append(request);

    // The request is recorded before the signal, so a slot already finds it in requests().
    emit requestReceived(request.target);
    if (it == m_responses.constEnd()) {
        Response missing;
        missing.status = 404;
        missing.body = "not found";
        answer(socket, missing);
    } else if (it->hold) {
        // Held as a QPointer, so releaseHeld() can tell whether the socket was deleted since.
        m_held.append(socket);
    } else {
        answer(socket, *it);
    }
}

void TestHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    // e.g. status 404 gives "HTTP/1.1 404 Not Found". Connection: close and disconnectFromHost()
    // after the write limit each connection to one exchange; disconnectFromHost() waits until
    // pending data is written.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    reply += "Content-Type: " + response.contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    // The head goes out at once, then one body byte per tick. One further tick disconnects, so a
    // 3-byte body at 10 ms sends at 10, 20 and 30 ms and closes at 40 ms. The timer is the
    // socket's child and goes with it.
    if (response.trickleIntervalMs > 0) {
        socket->write(reply);
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, timer, body = response.body, sent = 0]() mutable {
            if (sent < body.size()) {
                socket->write(body.mid(sent++, 1));
            } else {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(response.trickleIntervalMs);
        return;
    }
    reply += response.body;
    socket->write(reply);
    socket->disconnectFromHost();
}
