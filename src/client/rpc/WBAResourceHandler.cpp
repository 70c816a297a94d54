// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/rpc/WBAResourceHandler.h"

#include <algorithm>
#include <cstring>

#include <QDateTime>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include "wba/Callback.h"
#include "wba/PostData.h"
#include "wba/Request.h"
#include "wba/Response.h"

WBAResourceHandler::WBAResourceHandler(const std::shared_ptr<WBA::Request>& request, bool logEnabled)
    : m_request(request)
    , m_logEnabled(logEnabled)
{
}

WBAResourceHandler::~WBAResourceHandler() = default;

void WBAResourceHandler::Cancel()
{
    bool pending = false;
    {
        QMutexLocker lock(&m_answerMutex);
        pending = !m_answered && !m_cancelled;
        m_cancelled = true;
        m_callback.reset();
    }
    // An answer still to come goes nowhere now; nobody needs to keep the handler for it.
    if (pending) {
        emit handled();
    }
}

void WBAResourceHandler::GetResponseHeaders(
    std::shared_ptr<WBA::Response> response, std::int64_t& responseLength, std::wstring& /*redirectUrl*/)
{
    if (response) {
        response->SetStatus(status());
        response->SetMimeType(mimeType().toStdWString());
    }
    QMutexLocker lock(&m_answerMutex);
    responseLength = m_reply.size();
    m_readOffset = 0;
}

WBA::ResourceResult WBAResourceHandler::ProcessRequest(
    std::shared_ptr<WBA::Request> /*request*/, std::shared_ptr<WBA::Callback> callback)
{
    if (m_logEnabled) {
        QString text = QStringLiteral("==> [%1] %2\n")
                           .arg(QDateTime::currentDateTime().toString(Qt::TextDate),
                               m_request ? QString::fromStdWString(m_request->GetUrl()) : QString());
        const QByteArray body = requestBody();
        if (!body.isEmpty()) {
            text += QStringLiteral("     POST data: ") + QString::fromUtf8(body) + QLatin1Char('\n');
        }
        emit debugLog(text);
    }
    {
        QMutexLocker lock(&m_answerMutex);
        m_callback = std::move(callback);
        m_continueOnOwnThread = QThread::currentThread() == thread();
    }
    const QByteArray reply = handle();
    bool deferred = false;
    {
        QMutexLocker lock(&m_answerMutex);
        deferred = m_deferred;
    }
    if (!deferred) {
        deliver(reply);
    }
    return WBA::ResourceResult::Handled;
}

bool WBAResourceHandler::ReadResponse(
    void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead, std::shared_ptr<WBA::Callback> /*callback*/)
{
    QMutexLocker lock(&m_answerMutex);
    const int count = std::max(0, std::min(static_cast<int>(bytesToRead), m_reply.size() - m_readOffset));
    if (count > 0 && buffer) {
        std::memcpy(buffer, m_reply.constData() + m_readOffset, static_cast<std::size_t>(count));
    }
    bytesRead = count;
    m_readOffset += count;
    return count != 0;
}

void WBAResourceHandler::deferAnswer()
{
    QMutexLocker lock(&m_answerMutex);
    m_deferred = true;
}

void WBAResourceHandler::answer(const QByteArray& reply)
{
    deliver(reply);
}

void WBAResourceHandler::deliver(const QByteArray& reply)
{
    std::shared_ptr<WBA::Callback> callback;
    bool continueHere = false;
    {
        QMutexLocker lock(&m_answerMutex);
        if (m_answered || m_cancelled) {
            return;
        }
        m_answered = true;
        m_reply = reply;
        m_readOffset = 0;
        callback = std::move(m_callback);
        m_callback.reset();
        continueHere = m_deferred && m_continueOnOwnThread && QThread::currentThread() != thread();
    }
    if (!continueHere) {
        finishDelivery(reply, callback);
        return;
    }
    // An engine that asked on this object's thread (ieview, all on the main thread) takes its
    // answer there; an engine thread of its own (cefview's IO thread) takes it from any thread,
    // even while the main thread waits for it in a page's synchronous request. It is handed to the
    // thread's own object, whose calls that wait runs, and no other queued call: the log and the
    // end of the call go with it, so that both are done before the page goes on.
    QThread* const target = thread();
    QObject* const receiver = target->thread() == target ? static_cast<QObject*>(target) : this;
    if (const std::shared_ptr<WBAResourceHandler> self = weak_from_this().lock()) {
        QMetaObject::invokeMethod(
            receiver, [self, reply, callback]() { self->finishDelivery(reply, callback); }, Qt::QueuedConnection);
        return;
    }
    finishDelivery(reply, nullptr);
    if (callback) {
        QMetaObject::invokeMethod(
            receiver, [callback]() { callback->Continue(); }, Qt::QueuedConnection);
    }
}

void WBAResourceHandler::finishDelivery(const QByteArray& reply, const std::shared_ptr<WBA::Callback>& callback)
{
    if (m_logEnabled) {
        emit debugLog(QStringLiteral("<== [RESPONSE] ") + QString::fromUtf8(reply) + QStringLiteral("\n\n"));
    }
    emit handled();
    if (callback) {
        callback->Continue();
    }
}

QByteArray WBAResourceHandler::requestBody() const
{
    const std::shared_ptr<WBA::PostData> postData = m_request ? m_request->GetPostData() : nullptr;
    const std::size_t count = postData ? postData->GetBytesCount() : 0;
    // A body beyond the limit is no call the page could have meant; it is never copied.
    if (count == 0 || count > kMaxRequestBodyBytes) {
        return QByteArray();
    }
    QByteArray body(static_cast<int>(count), Qt::Uninitialized);
    body.resize(static_cast<int>(postData->GetBytes(count, body.data())));
    return body;
}

bool WBAResourceHandler::isRequestBodyTooLarge() const
{
    const std::shared_ptr<WBA::PostData> postData = m_request ? m_request->GetPostData() : nullptr;
    return postData && postData->GetBytesCount() > kMaxRequestBodyBytes;
}

QString WBAResourceHandler::callPath() const
{
    const QString path
        = m_request ? QUrl(QString::fromStdWString(m_request->GetUrl())).path(QUrl::FullyDecoded) : QString();
    return path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
}
