// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ProtocolReply.h"

#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "engine/origin/PageOrigin.h"
#include "webcontrol/IClassFactory.h"
#include "webcontrol/ProtocolSink.h"

namespace
{
constexpr ULONG kReadChunk = 64 * 1024;
// The status reported when the protocol gives none, and the status of an answered preflight.
constexpr int kDefaultStatus = 200;
// How often a synchronous request looks for calls handed to its thread while it waits.
constexpr unsigned long kHandOverPollMs = 2;

// Only cancellation and a missing resource get their own network error; every other failure is a
// protocol failure.
QNetworkReply::NetworkError errorFor(HRESULT result)
{
    if (result == E_ABORT) {
        return QNetworkReply::OperationCanceledError;
    }
    if (result == INET_E_RESOURCE_NOT_FOUND) {
        return QNetworkReply::ContentNotFoundError;
    }
    return QNetworkReply::ProtocolFailure;
}

} // namespace

// Opened for reading at once, so the page reads the body as it is buffered.
ProtocolReply::ProtocolReply(
    QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
    : QNetworkReply(parent)
{
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly);
    m_pageOrigin = PageOrigin::of(request);
}

ProtocolReply::~ProtocolReply()
{
    terminateProtocol();
}

// A factory that succeeds without an object counts as E_FAIL. The sink serves both as the
// protocol's sink and as its bind information, carrying verb and body.
HRESULT ProtocolReply::start(IClassFactory* factory, DWORD verb, const QByteArray& body)
{
    void* object = nullptr;
    HRESULT result = factory->CreateInstance(nullptr, IID_IInternetProtocol, &object);
    if (FAILED(result) || !object) {
        return FAILED(result) ? result : E_FAIL;
    }
    m_protocol = static_cast<IInternetProtocol*>(object);
    m_sink = ProtocolSink::create(nullptr, this, verb, body);
    const std::wstring url = request().url().toString(QUrl::FullyEncoded).toStdWString();
    // Keeps this reply alive for the call: a protocol may report its end before Start returns.
    QPointer<ProtocolReply> self(this);
    result = m_protocol->Start(url.c_str(), m_sink, m_sink, 0, 0);
    // On success the protocol keeps running and reports through the sink; otherwise it is released
    // here, while the reply still exists.
    if (self && (FAILED(result) || result == INET_E_DEFAULT_ACTION)) {
        terminateProtocol();
    }
    return result;
}

void ProtocolReply::answerPreflight()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, kDefaultStatus);
    // The requested method and headers are echoed back as allowed, for the page to cache 600
    // seconds; no protocol is started.
    setRawHeader("Access-Control-Allow-Methods", request().rawHeader("Access-Control-Request-Method"));
    if (request().hasRawHeader("Access-Control-Request-Headers")) {
        setRawHeader("Access-Control-Allow-Headers", request().rawHeader("Access-Control-Request-Headers"));
    }
    setRawHeader("Access-Control-Max-Age", "600");
    allowPageOrigin();
    m_headKnown = true;
    finishWith(S_OK);
}

void ProtocolReply::deliverNow()
{
    deliver();
}

bool ProtocolReply::waitForResult(int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    const QPointer<ProtocolReply> self(this);
    QThread* const thread = QThread::currentThread();
    // Each pass runs calls queued to this thread's QThread object, then those queued to this
    // reply, checking after each whether a call deleted the reply.
    while (!m_done) {
        QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
        if (!self) {
            return false;
        }
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (!self) {
            return false;
        }
        if (m_done) {
            break;
        }
        if (deadline.hasExpired()) {
            // The answer never came: the page gets a failed request instead of waiting for ever.
            abort();
            // abort finishes with E_ABORT and tells the page at once; self is false only if that
            // deleted the reply.
            return self;
        }
        QThread::msleep(kHandOverPollMs);
    }
    return true;
}

void ProtocolReply::abort()
{
    if (m_done) {
        return;
    }
    // Finishing first sets m_done and the error, so reports made during Abort and Terminate find
    // the reply done.
    finishWith(E_ABORT);
    // Given up: what the protocol still reports on its way out, a last read included, goes nowhere
    // and cannot turn the request into a success.
    if (m_sink) {
        m_sink->detach();
    }
    if (m_protocol) {
        m_protocol->Abort(E_ABORT, 0);
    }
    terminateProtocol();
    deliver();
}

qint64 ProtocolReply::bytesAvailable() const
{
    return m_buffer.size() + QNetworkReply::bytesAvailable();
}

bool ProtocolReply::isSequential() const
{
    return true;
}

void ProtocolReply::continueLater(const PROTOCOLDATA& data)
{
    // A queued call rather than a timer: a synchronous request runs these while it waits.
    QMetaObject::invokeMethod(
        this,
        [this, data]() {
            PROTOCOLDATA handedBack = data;
            if (m_protocol) {
                m_protocol->Continue(&handedBack);
            }
        },
        Qt::QueuedConnection);
}

void ProtocolReply::setMimeType(const QString& mimeType)
{
    setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
}

void ProtocolReply::setResponseHead(int code, const QString& headerText)
{
    // Example: code 200 with the lines HTTP/1.1 404 Not Found and Content-Type: text/html gives
    // status 404 and that header. A non-numeric status keeps code; lines with no name before a
    // colon are skipped.
    int status = code;
    const QStringList lines = headerText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (i == 0 && line.startsWith(QLatin1String("HTTP/"))) {
            bool ok = false;
            const int parsed = line.section(QLatin1Char(' '), 1, 1).toInt(&ok);
            if (ok) {
                status = parsed;
            }
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            continue;
        }
        setRawHeader(line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toUtf8());
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    m_headKnown = true;
    scheduleDelivery();
}

void ProtocolReply::dataAvailable(DWORD /*flags*/)
{
    // Read may report more data from inside itself; the flag makes the outer loop read again
    // instead of nesting a second loop.
    if (m_reading) {
        // A report from inside Read: read on once the current read returns.
        m_moreData = true;
        return;
    }
    m_reading = true;
    QPointer<ProtocolReply> self(this);
    do {
        m_moreData = false;
        while (self && m_protocol) {
            char chunk[kReadChunk];
            ULONG read = 0;
            // A last chunk may come with S_FALSE, so bytes are appended before the loop ends on a
            // result other than S_OK or on a read of zero.
            const HRESULT result = m_protocol->Read(chunk, kReadChunk, &read);
            // A protocol call may have deleted this reply; then no member, m_reading included, may
            // be touched.
            if (!self) {
                return;
            }
            m_buffer.append(chunk, int(read));
            if (result != S_OK || read == 0) {
                break;
            }
        }
    } while (self && m_moreData && m_protocol && !m_done);
    if (self) {
        m_reading = false;
        scheduleDelivery();
    }
}

void ProtocolReply::finishWith(HRESULT result)
{
    if (m_done) {
        return;
    }
    // Only the first result counts: a later success cannot clear an earlier failure.
    m_done = true;
    if (FAILED(result)) {
        setError(errorFor(result),
            QStringLiteral("The request ended with 0x%1").arg(quint32(result), 8, 16, QLatin1Char('0')));
    }
    // The session is done with the protocol once it reported its result.
    QTimer::singleShot(0, this, &ProtocolReply::terminateProtocol);
    scheduleDelivery();
}

qint64 ProtocolReply::readData(char* data, qint64 maxSize)
{
    // Example: 10 buffered bytes and maxSize 4 copy 4 and keep 6. An empty buffer gives 0, more to
    // come, until the reply is done, then -1.
    const qint64 count = qMin<qint64>(maxSize, m_buffer.size());
    if (count == 0) {
        return m_done ? -1 : 0;
    }
    std::memcpy(data, m_buffer.constData(), std::size_t(count));
    m_buffer.remove(0, int(count));
    return count;
}

void ProtocolReply::scheduleDelivery()
{
    // Several reports in one event-loop turn share one deliver.
    if (m_deliveryScheduled) {
        return;
    }
    m_deliveryScheduled = true;
    QTimer::singleShot(0, this, &ProtocolReply::deliver);
}

void ProtocolReply::deliver()
{
    m_deliveryScheduled = false;
    if (m_finishedSignalled) {
        return;
    }
    const bool failed = error() != QNetworkReply::NoError;
    // The head is told once: when known, when data came, or on success without either; a failure
    // with nothing received emits only the error and finished. A missing status becomes
    // kDefaultStatus.
    if (!m_headSignalled && (m_headKnown || !m_buffer.isEmpty() || (m_done && !failed))) {
        if (!attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, kDefaultStatus);
        }
        allowPageOrigin();
        m_headSignalled = true;
        emit metaDataChanged();
    }
    if (!m_buffer.isEmpty()) {
        emit readyRead();
    }
    // finished comes after readyRead and errorOccurred, and once only, since m_finishedSignalled
    // stops every later delivery.
    if (m_done) {
        m_finishedSignalled = true;
        setFinished(true);
        if (failed) {
            emit errorOccurred(error());
        }
        emit finished();
    }
}

void ProtocolReply::allowPageOrigin()
{
    // Grant headers are added only when the protocol did not set Access-Control-Allow-Origin
    // itself.
    if (!hasRawHeader("Access-Control-Allow-Origin")) {
        for (const auto& header : PageOrigin::grantHeaders(request(), m_pageOrigin)) {
            setRawHeader(header.first, header.second);
        }
    }
}

void ProtocolReply::terminateProtocol()
{
    // The sink is detached first so reports during Terminate no longer reach this reply, and
    // m_protocol is cleared before Terminate so a nested call finds none; a second call does
    // nothing.
    if (m_sink) {
        m_sink->detach();
    }
    if (m_protocol) {
        IInternetProtocol* protocol = m_protocol;
        m_protocol = nullptr;
        protocol->Terminate(0);
        protocol->Release();
    }
    if (m_sink) {
        m_sink->Release();
        m_sink = nullptr;
    }
}
