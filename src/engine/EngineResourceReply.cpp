// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineResourceReply.h"

#include <cstring>

#include <QUrl>

#include "engine/CefEngineApi.h"
#include "engine/EngineResourceExchange.h"
#include "engine/EngineResourceJob.h"
#include "engine/EngineTask.h"
#include "engine/origin/PageOrigin.h"

namespace
{

// Read bytes stay at the front of the buffer until they are at least this many and most of it.
constexpr int kCompactAfterBytes = 1 << 20;

// Standard HTTP reason phrases for a few status codes, used only when the handler gave no status
// text; any other code gets an empty phrase.
QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return QByteArray();
    }
}

} // namespace

EngineResourceReply::EngineResourceReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
    std::shared_ptr<EngineResourceExchange> exchange, CefRefPtr<EngineResourceJob> job, QObject* parent)
    : QNetworkReply(parent)
    , m_exchange(std::move(exchange))
    , m_job(std::move(job))
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    // Unbuffered: the reply keeps its own buffer in m_buffer, and readData serves from it
    // directly.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_pageOrigin = PageOrigin::of(request);
    // From here the exchange may call pull on this object's thread whenever the IO thread delivers
    // something; the destructor detaches first so no call reaches a destroyed reply.
    m_exchange->attach(this, [this]() { pull(); });
}

EngineResourceReply::~EngineResourceReply()
{
    m_exchange->detach();
    // A reply destroyed before its answer ended tells the handler; after an end taken in pull,
    // m_job is already null and nothing is posted.
    abandonJob();
}

void EngineResourceReply::abort()
{
    if (m_done) {
        return;
    }
    // Set before anything else, so a pull still queued from the exchange finds the reply done and
    // ignores it.
    m_done = true;
    abandonJob();
    m_exchange->detach();
    setError(OperationCanceledError, QStringLiteral("Operation canceled"));
    emit errorOccurred(OperationCanceledError);
    setFinished(true);
    emit finished();
}

qint64 EngineResourceReply::bytesAvailable() const
{
    // What the page may still read: the unread tail of m_buffer plus what QNetworkReply itself
    // reports.
    return m_buffer.size() - m_readOffset + QNetworkReply::bytesAvailable();
}

bool EngineResourceReply::isSequential() const
{
    return true;
}

void EngineResourceReply::pull()
{
    if (m_done) {
        return;
    }
    EngineResourceExchange::Head head;
    if (m_exchange->takeHead(head)) {
        int status = head.status;
        // A redirect target with a status outside 300 to 399 is reported as 302 so the page sees a
        // redirect; a handler's 200 with a target becomes 302 Found.
        if (head.redirect.isValid() && (status < 300 || status >= 400)) {
            status = 302;
        }
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
            head.statusText.isEmpty() ? reasonFor(status) : head.statusText.toUtf8());
        for (const auto& header : head.headers) {
            setRawHeader(
                QString::fromStdWString(header.first).toUtf8(), QString::fromStdWString(header.second).toUtf8());
        }
        if (!head.mimeType.isEmpty()) {
            setHeader(QNetworkRequest::ContentTypeHeader, head.mimeType);
        }
        if (head.length >= 0) {
            setHeader(QNetworkRequest::ContentLengthHeader, head.length);
            m_total = head.length;
        }
        // Cross-origin grant headers are added only when the handler set no
        // Access-Control-Allow-Origin of its own, so its choice is kept.
        if (!hasRawHeader("Access-Control-Allow-Origin")) {
            for (const auto& header : PageOrigin::grantHeaders(request(), m_pageOrigin)) {
                setRawHeader(header.first, header.second);
            }
        }
        if (head.redirect.isValid()) {
            setAttribute(QNetworkRequest::RedirectionTargetAttribute, head.redirect);
            setRawHeader("Location", head.redirect.toEncoded());
        }
        emit metaDataChanged();
    }
    const QByteArray data = m_exchange->takeData();
    if (!data.isEmpty()) {
        m_buffer.append(data);
        m_received += data.size();
        emit readyRead();
        // m_total stays -1 when no length was given, which reports the total as unknown.
        emit downloadProgress(m_received, m_total);
    }
    QNetworkReply::NetworkError error = NoError;
    if (m_exchange->isFinished(error)) {
        // Anything that arrived with the end is taken before the end is told.
        const QByteArray last = m_exchange->takeData();
        if (!last.isEmpty()) {
            m_buffer.append(last);
            m_received += last.size();
            emit readyRead();
        }
        m_done = true;
        // Dropping the job here leaves the destructor nothing to abandon.
        m_job = nullptr;
        if (error != NoError) {
            setError(error,
                error == OperationCanceledError ? QStringLiteral("Operation canceled")
                                                : QStringLiteral("The request failed"));
            emit errorOccurred(error);
        }
        setFinished(true);
        emit finished();
    }
}

qint64 EngineResourceReply::readData(char* data, qint64 maxSize)
{
    const qint64 available = m_buffer.size() - m_readOffset;
    if (available <= 0) {
        // An empty buffer means end of data (-1) once finished, and nothing yet (0) while the
        // answer is still coming.
        return m_done ? -1 : 0;
    }
    // A read of nothing may come with no buffer at all, and copying into none is undefined.
    if (maxSize <= 0 || !data) {
        return 0;
    }
    const qint64 count = qMin<qint64>(maxSize, available);
    std::memcpy(data, m_buffer.constData() + m_readOffset, static_cast<std::size_t>(count));
    m_readOffset += static_cast<int>(count);
    // Moving what is left to the front after each read would make a large answer quadratic: the
    // buffer is emptied once all is read, and compacted only when most of it has been.
    if (m_readOffset == m_buffer.size()) {
        m_buffer.clear();
        m_readOffset = 0;
    } else if (m_readOffset > kCompactAfterBytes && m_readOffset > m_buffer.size() / 2) {
        m_buffer.remove(0, m_readOffset);
        m_readOffset = 0;
    }
    return count;
}

void EngineResourceReply::abandonJob()
{
    if (!m_job) {
        return;
    }
    CefRefPtr<EngineResourceJob> job = std::move(m_job);
    m_job = nullptr;
    // The job runs only on the IO thread, so its abandon is posted there; the task's reference
    // keeps the job alive until it runs.
    CefPostTask(TID_IO, new EngineTask([job]() { job->abandon(); }));
}
