// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include "engine/CefCommandLine.h"
#include "engine/CefRequest.h"
#include "engine/CefResourceHandler.h"
#include "engine/CefTypes.h"

class QWebFrame;

/**
 * The engine's one network access: every request of every page goes through it. It applies the
 * proxy switches and follows each frame's main document so that a finished load can report its
 * HTTP status or network error. Requests that the application serves (its request handlers and
 * scheme handler factories) are answered by resource handlers on the IO thread. Lives on the UI
 * thread.
 */
class EngineNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineNetworkAccessManager)

public:
    /** How a frame's main document went. */
    struct MainResource
    {
        QUrl url;
        int httpStatus = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        bool seen = false;
        /** Nothing arrived for the engine's time-out: the request was ended. */
        bool stalled = false;
        /** Refused before any request, for a port that is no place for a page. */
        bool unsafePort = false;
    };

    explicit EngineNetworkAccessManager(QObject* parent = nullptr);

    /**
     * Uses the proxy the switches ask for: none ("no-proxy-server"), a fixed one ("proxy-server"),
     * or the system's (no switch, or "proxy-auto-detect"). Loopback hosts never go through a proxy.
     */
    void applyProxySwitches(const CefCommandLine& commandLine);
    /** The next request of frame for url is the frame's new main document. */
    void expectMainResource(QWebFrame* frame, const QUrl& url);
    MainResource mainResource(QWebFrame* frame) const;

    /** The engine's error code for a failed reply. */
    static cef_errorcode_t errorCodeFor(QNetworkReply::NetworkError error);
    /** The main document's code for a load that failed. */
    static cef_errorcode_t errorCodeFor(const MainResource& main);
    /** The frame's document was refused for its port, without a request. */
    static void noteUnsafePort(QWebFrame* frame);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    /**
     * The reply for a request: from the browser's request handler or a scheme handler factory
     * when one serves it (asked on the IO thread while this waits), else from the network.
     */
    QNetworkReply* serve(Operation op, const QNetworkRequest& request, QIODevice* outgoingData);
    /** The page's cookies for url go with the request as far as the handler wants them; IO thread. */
    void addCookies(CefResourceHandler& handler, CefRequest& request, const QUrl& url);
    /** A reply that ends at once: the engine's answer to a preflight, or a cancelled request. */
    QNetworkReply* answerAtOnce(Operation op, const QNetworkRequest& request, bool preflight);
};
