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
 * Serves one request from an answer the host computes at once: runs handle(), writes the call
 * log texts and hands status, type and body to the engine. Lives for one request; its engine
 * calls come on the engine's IO thread.
 */
class WBAResourceHandler : public QObject, public WBA::ResourceHandler
{
    Q_OBJECT

public:
    WBAResourceHandler(const std::shared_ptr<WBA::Request>& request, bool logEnabled);
    ~WBAResourceHandler() override;
    Q_DISABLE_COPY_MOVE(WBAResourceHandler)

    /** The HTTP status of the answer, read after handle(). */
    virtual int status() const = 0;
    virtual QString mimeType() const = 0;
    /** Computes the answer's body. */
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
    /** The request body; empty when there is none or it is too large. */
    QByteArray requestBody() const;
    /** Whether the body is beyond kMaxRequestBodyBytes. */
    bool isRequestBodyTooLarge() const;
    /** The request URL's decoded path without its leading "/". */
    QString callPath() const;

    QMutex m_mutex;

private:
    std::shared_ptr<WBA::Request> m_request;
    QByteArray m_reply;
    int m_readOffset = 0;
    bool m_logEnabled = false;
};
