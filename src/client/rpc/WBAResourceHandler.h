// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <memory>

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include "wba/ResourceHandler.h"

/**
 * Serves one request from an answer the host computes at once, or later when handle() defers it:
 * writes the call log texts and hands status, type and body to the engine. Lives for one request;
 * its engine calls come on the engine's IO thread (with ieview, on the main thread).
 */
class WBAResourceHandler : public QObject,
                           public WBA::ResourceHandler,
                           public std::enable_shared_from_this<WBAResourceHandler>
{
    Q_OBJECT

public:
    WBAResourceHandler(const std::shared_ptr<WBA::Request>& request, bool logEnabled);
    ~WBAResourceHandler() override;
    Q_DISABLE_COPY_MOVE(WBAResourceHandler)

    /** The HTTP status of the answer, read once it is there. */
    virtual int status() const = 0;
    virtual QString mimeType() const = 0;
    /** Computes the answer's body, or calls deferAnswer() and gives it later through answer(). */
    virtual QByteArray handle() = 0;

    void Cancel() override;
    void GetResponseHeaders(
        std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& redirectUrl) override;
    WBA::ResourceResult ProcessRequest(
        std::shared_ptr<WBA::Request> request, std::shared_ptr<WBA::Callback> callback) override;
    bool ReadResponse(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead,
        std::shared_ptr<WBA::Callback> callback) override;

    /** The most a request body may hold; the program refuses to take in a larger one. */
    static constexpr std::size_t kMaxRequestBodyBytes = 8 * 1024 * 1024;

signals:
    void handled();
    void debugLog(QString text);

protected:
    /** Inside handle(): the answer is not known yet; answer() gives it. */
    void deferAnswer();
    /**
     * Gives a deferred answer, from any thread; nothing when the engine has given up the request.
     * A request that came on this object's own thread is continued there, as such an engine wants.
     */
    void answer(const QByteArray& reply);
    /** The request body; empty when there is none or it is too large. */
    QByteArray requestBody() const;
    /** Whether the body is beyond kMaxRequestBodyBytes. */
    bool isRequestBodyTooLarge() const;
    /** The request URL's decoded path without its leading "/". */
    QString callPath() const;

    QMutex m_mutex;

private:
    void deliver(const QByteArray& reply);
    /** Logs the answer, tells it is handled and continues the engine's request, on the thread it belongs to. */
    void finishDelivery(const QByteArray& reply, const std::shared_ptr<WBA::Callback>& callback);

    std::shared_ptr<WBA::Request> m_request;
    // Guards the answer's state, which a deferred answer sets from another thread.
    mutable QMutex m_answerMutex;
    std::shared_ptr<WBA::Callback> m_callback;
    QByteArray m_reply;
    int m_readOffset = 0;
    bool m_logEnabled = false;
    bool m_deferred = false;
    bool m_answered = false;
    bool m_cancelled = false;
    bool m_continueOnOwnThread = false;
};
