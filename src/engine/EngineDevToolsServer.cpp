// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineDevToolsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebFrame>
#include <QWebInspector>

#include "engine/Engine.h"
#include "engine/EngineBrowser.h"
#include "engine/EnginePage.h"
#include "engine/linux/EngineLoopbackPeer.h"

namespace
{

// A request line and headers of a browser asking for a page are far below this.
constexpr int kMaxRequestSize = 64 * 1024;
// A developer opens a page or two at a time; more connections than this are refused at once.
constexpr int kMaxConnections = 16;
// A connection that has not sent its whole request by then is dropped.
constexpr int kIdleTimeoutMs = 5000;

/** Whether the Host header names this machine's loopback: a page of another site resolving its
 * own name to 127.0.0.1 (DNS rebinding) names its own host. */
bool isLoopbackHost(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "host") {
            continue;
        }
        QByteArray host = line.mid(colon + 1).trimmed().toLower();
        const int port = host.lastIndexOf(':');
        if (port >= 0) {
            host = host.left(port);
        }
        return host == "127.0.0.1" || host == "localhost";
    }
    return false;
}

} // namespace

EngineDevToolsServer::EngineDevToolsServer(Engine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            accept(socket);
        }
    });
}

EngineDevToolsServer::~EngineDevToolsServer()
{
    // Open connections are children of m_server, which outlives m_buffers, and the end of each
    // one updates m_buffers: they end here, while it is still there.
    qDeleteAll(m_server.findChildren<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly));
    for (const QPointer<QWebInspector>& inspector : qAsConst(m_inspectors)) {
        delete inspector.data();
    }
}

bool EngineDevToolsServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void EngineDevToolsServer::accept(QTcpSocket* socket)
{
    // The page's address and an inspector on the user's display are for the user alone: other
    // users of the machine reach 127.0.0.1 too.
    if (m_buffers.size() >= kMaxConnections || !EngineLoopbackPeer::isOwnUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_buffers.insert(socket, QByteArray());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket]() { m_buffers.remove(socket); });
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket]() {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(kIdleTimeoutMs);
}

void EngineDevToolsServer::readRequest(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket)) {
        return;
    }
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() > kMaxRequestSize) {
        socket->abort();
        return;
    }
    if (!buffer.contains("\r\n\r\n")) {
        return;
    }
    const QByteArray head = buffer.left(buffer.indexOf("\r\n\r\n"));
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // Answered: the buffer goes, the connection counts until it closes.
    buffer.clear();
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QByteArray method = requestLine.value(0);
    const QByteArray path = requestLine.value(1);
    if (!isLoopbackHost(head)) {
        reply(socket, 403, "text/plain", "only 127.0.0.1 and localhost are served");
    } else if (method != "GET") {
        reply(socket, 405, "text/plain", "only GET is served");
    } else if (path == "/" || path == "/json" || path == "/json/list") {
        const bool json = path != "/";
        reply(socket, 200, json ? "application/json" : "text/html; charset=utf-8", browserList(json));
    } else if (path.startsWith("/inspect/") && inspect(path.mid(9).toInt())) {
        reply(socket, 200, "text/plain", "the inspector is open");
    } else {
        reply(socket, 404, "text/plain", "no such page");
    }
}

void EngineDevToolsServer::reply(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body)
{
    const QByteArray reason = status == 200 ? "OK"
        : status == 403                     ? "Forbidden"
        : status == 404                     ? "Not Found"
                                            : "Method Not Allowed";
    // The answer gets the full time to be taken, and no more.
    if (auto* idle = socket->findChild<QTimer*>()) {
        idle->start(kIdleTimeoutMs);
    }
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

QByteArray EngineDevToolsServer::browserList(bool json) const
{
    QJsonArray list;
    QByteArray html = "<!DOCTYPE html><html><head><title>Inspectable pages</title></head><body><ul>";
    for (const CefRefPtr<EngineBrowser>& browser : m_engine.browsers()) {
        EnginePage* page = browser->page();
        if (!page) {
            continue;
        }
        const QString title = page->mainFrame()->title();
        const QString url = page->mainFrame()->url().toString();
        const QString inspect = QStringLiteral("/inspect/%1").arg(browser->GetIdentifier());
        list.append(QJsonObject {{QStringLiteral("id"), browser->GetIdentifier()}, {QStringLiteral("title"), title},
            {QStringLiteral("url"), url}, {QStringLiteral("inspectUrl"), inspect}});
        html += "<li><a href=\"" + inspect.toUtf8() + "\">" + (title.isEmpty() ? url : title).toHtmlEscaped().toUtf8()
            + "</a></li>";
    }
    html += "</ul></body></html>";
    return json ? QJsonDocument(list).toJson() : html;
}

bool EngineDevToolsServer::inspect(int browserId)
{
    for (const CefRefPtr<EngineBrowser>& browser : m_engine.browsers()) {
        if (browser->GetIdentifier() != browserId || !browser->page()) {
            continue;
        }
        QPointer<QWebInspector>& inspector = m_inspectors[browserId];
        if (!inspector) {
            inspector = new QWebInspector();
            inspector->setAttribute(Qt::WA_DeleteOnClose);
            inspector->setPage(browser->page());
            // The inspector must not outlive the page it looks at.
            connect(browser->page(), &QObject::destroyed, inspector, &QObject::deleteLater);
        }
        inspector->show();
        inspector->raise();
        return true;
    }
    return false;
}
