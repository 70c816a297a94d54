// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "webcontrol/UrlMonProtocol.h"

class ProtocolSink;
struct IClassFactory;

/**
 * The page's reply to a request that a pluggable protocol serves: it starts the protocol object,
 * takes its header text, MIME type and data through the sink, reads the body as data is reported,
 * and tells the page as a network reply would. Lives on the GUI thread, parented to its manager.
 */
class ProtocolReply final : public QNetworkReply
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProtocolReply)

public:
    ProtocolReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent);
    ~ProtocolReply() override;

    /**
     * Makes a protocol object with factory and starts it (verb a BINDVERB_*). A failure, and
     * INET_E_DEFAULT_ACTION, leave no protocol behind.
     */
    HRESULT start(IClassFactory* factory, DWORD verb, const QByteArray& body);
    /** A cross-origin preflight: answered at once, every method and header allowed to the page's own origin. */
    void answerPreflight();
    /** Tells the page what has arrived now instead of from the event loop (synchronous requests). */
    void deliverNow();
    /**
     * For a synchronous request: waits until the protocol has reported its result, at most limitMs,
     * and gives the request up after that. Meanwhile only calls queued to this reply (the
     * protocol's Switch) and to this thread's QThread object (where a host that answers from
     * another thread hands its answer over) run; no other queued call, timer, input, socket or
     * deferred deletion reaches the page that waits, so nothing can close it meanwhile. False
     * when a call run meanwhile deleted this reply, which must then not be touched.
     */
    bool waitForResult(int limitMs);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

    // Reports of the protocol, through the sink.
    void continueLater(const PROTOCOLDATA& data);
    void setMimeType(const QString& mimeType);
    void setResponseHead(int code, const QString& headerText);
    void dataAvailable(DWORD flags);
    void finishWith(HRESULT result);

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void scheduleDelivery();
    void deliver();
    void terminateProtocol();
    void allowPageOrigin();

    IInternetProtocol* m_protocol = nullptr;
    ProtocolSink* m_sink = nullptr;
    QByteArray m_buffer;
    // The origin of the page that asked, the only one allowed to read the answer across origins.
    QByteArray m_pageOrigin;
    bool m_headKnown = false;
    bool m_headSignalled = false;
    bool m_done = false;
    bool m_finishedSignalled = false;
    bool m_reading = false;
    bool m_moreData = false;
    bool m_deliveryScheduled = false;
};
