// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QUrl>

class QTcpSocket;

/**
 * A small HTTP/1.1 or HTTPS server on the loopback interface (port 0) for tests: it answers each
 * path with a set response, 404 otherwise, and records every request. Absolute-form targets, as a
 * proxy receives them, are answered by their path. Lives on the thread that made it.
 */
class TestHttpServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TestHttpServer)

public:
    struct Response
    {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        /** Never answered until releaseHeld(), as a server that hangs. */
        bool hold = false;
        /**
         * The request's body stops being read once its head is in, as a server that stalls in the
         * middle of an upload; the request is recorded with what arrived by then.
         */
        bool stallBody = false;
        /** When positive, the body goes out one byte per this many milliseconds, as a server that is slow without ever
         * stalling. */
        int trickleIntervalMs = 0;
    };

    struct Request
    {
        QByteArray method;
        /** The request target as sent: a path, or a whole URL when sent to a proxy. */
        QByteArray target;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    /** A loopback port on which nothing listened a moment ago: connections to it are refused. */
    static quint16 unusedPort();

    /** Serves HTTPS with that certificate and key; call before start(). */
    void setTls(const QSslCertificate& certificate, const QSslKey& key);
    bool start();
    quint16 port() const;
    /** http(s)://127.0.0.1:<port><path> */
    QUrl url(const QString& path) const;
    void setResponse(const QString& path, const Response& response);
    /** Sets a 200 text/html answer with that body. */
    void setPage(const QString& path, const QByteArray& html);
    QList<Request> requests() const;
    /** Answers every held request with an empty 200. */
    void releaseHeld();

signals:
    void requestReceived(const QByteArray& target);

private:
    void readRequest(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);

    class Listener;

    Listener* m_server = nullptr;
    QHash<QString, Response> m_responses;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_held;
};
