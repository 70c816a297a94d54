// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QPointer>
#include <QTcpServer>

class Engine;
class QTcpSocket;
class QWebInspector;

/**
 * The developer-tools endpoint on the loopback interface: "/" lists the open browsers, "/json"
 * gives the same list as JSON, and "/inspect/<id>" opens the web inspector of that browser on
 * the desktop. Serves only the user's own processes, asking for 127.0.0.1 or localhost, a few
 * connections at a time. Lives on the UI thread.
 */
class EngineDevToolsServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineDevToolsServer)

public:
    EngineDevToolsServer(Engine& engine, QObject* parent);
    ~EngineDevToolsServer() override;

    /** Listens on 127.0.0.1 only; false when the port is taken. */
    bool listen(quint16 port);

private:
    /** Keeps a new connection when it is the user's own and within the limit, else drops it. */
    void accept(QTcpSocket* socket);
    void readRequest(QTcpSocket* socket);
    void reply(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body);
    QByteArray browserList(bool json) const;
    bool inspect(int browserId);

    Engine& m_engine;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<int, QPointer<QWebInspector>> m_inspectors;
};
