// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineDevToolsServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebFrame>
#include <QWebInspector>

#include "engine/Engine.h"
#include "engine/EngineBrowser.h"
#include "engine/EnginePage.h"

namespace
{

// A request line and headers of a browser asking for a page are far below this.
constexpr int kMaxRequestSize = 64 * 1024;

} // namespace

EngineDevToolsServer::EngineDevToolsServer(Engine& engine, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this]() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { readRequest(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket]() { m_buffers.remove(socket); });
        }
    });
}

EngineDevToolsServer::~EngineDevToolsServer()
{
    for (const QPointer<QWebInspector>& inspector : qAsConst(m_inspectors)) {
        delete inspector.data();
    }
}

bool EngineDevToolsServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void EngineDevToolsServer::readRequest(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() > kMaxRequestSize) {
        socket->abort();
        return;
    }
    if (!buffer.contains("\r\n\r\n")) {
        return;
    }
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    m_buffers.remove(socket);
    const QByteArray method = requestLine.value(0);
    const QByteArray path = requestLine.value(1);
    if (method != "GET") {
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
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Method Not Allowed";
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
