// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include <QByteArray>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include "engine/CefResponse.h"

class QObject;

/**
 * What a resource handler has answered so far, handed from the IO thread to the reply that the
 * page reads on the UI thread: the head once, then the body in pieces, then the end.
 */
class EngineResourceExchange
{
public:
    struct Head
    {
        int status = 200;
        QString statusText;
        QString mimeType;
        /** -1 when unknown. */
        qint64 length = -1;
        QUrl redirect;
        CefResponse::HeaderMap headers;
    };

    /** notify runs, queued to the receiver's thread, whenever something new arrived. */
    void attach(QObject* receiver, std::function<void()> notify);
    void detach();

    void setHead(const Head& head);
    void append(const char* data, int size);
    void finish(QNetworkReply::NetworkError error = QNetworkReply::NoError);

    /** The head, once; false before it arrived and after it was taken. */
    bool takeHead(Head& head);
    QByteArray takeData();
    /** True once the request has ended, with its error. */
    bool isFinished(QNetworkReply::NetworkError& error) const;
    /** Waits up to timeoutMs for the end; false when it did not come. */
    bool waitFinished(int timeoutMs);

private:
    void notifyLocked();

    // Standard ones, which thread checkers see: the IO thread writes what the UI thread reads.
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedCondition;
    QObject* m_receiver = nullptr;
    std::function<void()> m_notify;
    bool m_notifyPending = false;
    bool m_hasHead = false;
    Head m_head;
    QByteArray m_data;
    bool m_finished = false;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
};
