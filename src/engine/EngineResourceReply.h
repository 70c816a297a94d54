// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "engine/CefRefPtr.h"

class EngineResourceExchange;
class EngineResourceJob;

/**
 * The page's side of a request that the engine answers itself: a resource handler's answer, a
 * cross-origin preflight or a cancelled request. Lives on the UI thread; takes what the exchange
 * delivers and tells the page as a network reply would.
 */
class EngineResourceReply : public QNetworkReply
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EngineResourceReply)

public:
    /** job is null for answers that are complete from the start. */
    EngineResourceReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
        std::shared_ptr<EngineResourceExchange> exchange, CefRefPtr<EngineResourceJob> job, QObject* parent);
    ~EngineResourceReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override;

    /** Takes what arrived and signals it to the page. */
    void pull();

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void abandonJob();

    std::shared_ptr<EngineResourceExchange> m_exchange;
    CefRefPtr<EngineResourceJob> m_job;
    /** Whom the answer may be shown to across origins: the asking page's own origin. */
    QByteArray m_pageOrigin;
    QByteArray m_buffer;
    /** Where the page's next read starts in m_buffer. */
    int m_readOffset = 0;
    qint64 m_received = 0;
    qint64 m_total = -1;
    bool m_done = false;
};
