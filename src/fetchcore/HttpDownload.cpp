// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "fetchcore/HttpDownload.h"

#include <limits>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "corelink/AbstractNetworkAccessChief.h"

namespace
{
// Speed is recomputed at most once per this many milliseconds of arrivals, as bytes in the window
// times 1000 over its length: 3,000 bytes over 1,500 ms give 2,000 bytes/s.
constexpr qint64 kSpeedWindowMs = 1000;
// What the network may read ahead of the writer: without a bound, a disk slower than the network
// would let the whole download pile up in memory.
constexpr qint64 kReadAheadBytes = 4 * 1024 * 1024;

// The download's own failures all use this domain with one of the kError codes; writer failures
// are passed through as the writer reports them.
AbstractError genericError(qint32 code, const QByteArray& location, const QString& text)
{
    return AbstractError(code, "GenericError", location, text.toUtf8());
}

/** A positive whole number from a property, or 0. */
qint64 positiveProperty(const QHash<QString, QVariant>& properties, const QString& name)
{
    bool ok = false;
    const qint64 value = properties.value(name).toLongLong(&ok);
    // A missing key, text that is not a number, zero or a negative value all give 0, which every
    // caller reads as unset.
    return ok && value > 0 ? value : 0;
}
} // namespace

HttpDownload::HttpDownload(qint64 id, const QSharedPointer<AbstractNetworkAccessChief>& chief, QObject* parent)
    : AbstractDownload(id, parent)
    , m_chief(chief)
{
    // Settings start as the chief's; without a chief they stay default, and begin later fails the
    // run with kErrorNetwork.
    if (m_chief) {
        m_networkSettings = m_chief->networkSettings();
        m_usageSettings = m_chief->networkUsageSettings();
    }
    // Single shot: onTimedOut restarts it for whatever time is still left.
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &HttpDownload::onTimedOut);
}

HttpDownload::~HttpDownload()
{
    // Whoever destroys a running download gets no more signals from it; what it held goes quietly.
    releaseResources();
}

void HttpDownload::setNetworkSettings(const AbstractNetworkConsumerSettings& settings)
{
    m_networkSettings = settings;
}

AbstractNetworkConsumerSettings HttpDownload::networkSettings() const
{
    return m_networkSettings;
}

void HttpDownload::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    m_usageSettings = settings;
}

NetworkUsageSettings HttpDownload::networkUsageSettings() const
{
    return m_usageSettings;
}

const QtConnectionsMap& HttpDownload::connectionsMap() const
{
    return m_connections;
}

qint64 HttpDownload::speed(NetworkTrafficDirection direction) const
{
    // Only incoming traffic is counted, and a stopped download reports 0 whatever its last window
    // measured.
    return (direction == NetworkTrafficDirection::Incoming && m_running) ? m_speed : 0;
}

AbstractError HttpDownload::lastError() const
{
    return m_lastError;
}

void HttpDownload::clearLastError()
{
    m_lastError = AbstractError();
}

bool HttpDownload::isRunning() const
{
    return m_running;
}

const AbstractDownloadPersistentInfo& HttpDownload::info() const
{
    return m_info;
}

bool HttpDownload::setInfo(const AbstractDownloadPersistentInfo& info)
{
    // A run reads m_info throughout and writes its results into it, so a swap in mid-run is
    // refused.
    if (m_running) {
        return false;
    }
    m_info = info;
    return true;
}

bool HttpDownload::updateInfoFields(
    const AbstractDownloadPersistentInfo& /*info*/, qint64 /*fields*/, BitFlagsUpdateMode /*mode*/)
{
    // Refuses every partial update whatever the fields; setInfo while stopped is the only way to
    // change the info.
    return false;
}

QSet<AbstractDownloadDestinationType> HttpDownload::supportedDestinations() const
{
    return {AbstractDownloadDestinationType::Memory, AbstractDownloadDestinationType::Folder};
}

bool HttpDownload::setWritersThread(QThread* /*thread*/)
{
    return false;
}

void HttpDownload::setSettings(const AbstractDownloadSettings& settings)
{
    m_settings = settings;
}

const AbstractDownloadSettings& HttpDownload::settings() const
{
    return m_settings;
}

quint64 HttpDownload::currentTasks() const
{
    // A bit mask indexed by task: only the Transfer bit, and only while running.
    return m_running ? (quint64(1) << static_cast<int>(AbstractDownloadTask::Transfer)) : 0;
}

QHash<AbstractDownloadTask, QPair<qint64, qint64>> HttpDownload::tasksProgress() const
{
    if (!m_running) {
        return {};
    }
    return {{AbstractDownloadTask::Transfer, qMakePair(m_received, m_expected)}};
}

void HttpDownload::doCommand(AbstractDownloadCommand cmd)
{
    switch (cmd) {
    case AbstractDownloadCommand::Start:
        start();
        break;
    case AbstractDownloadCommand::Stop:
        // Stop on an idle download does nothing; on a running one it finishes the run at once,
        // inside this call.
        if (m_running) {
            finish(genericError(kErrorStopped, ABSTRACT_ERROR_LOCATION, QStringLiteral("The download was stopped")));
        }
        break;
    }
}

void HttpDownload::start()
{
    // A second Start during a run is ignored, and no second running(true) goes out.
    if (m_running) {
        return;
    }
    // Everything a previous run left in m_info is cleared, so a restart never mixes the old body,
    // files or sizes with the new run's.
    m_lastError = AbstractError();
    m_info.error = AbstractError();
    m_info.body.clear();
    m_info.files.clear();
    m_info.receivedBytes = 0;
    m_info.totalSize = -1;
    m_info.contentType.clear();
    m_info.finishedTime = QDateTime();
    m_received = 0;
    m_expected = -1;
    m_speed = 0;
    // The clock restarts for each run, so the activity and speed-window times below are offsets
    // from this start.
    m_clock.start();
    m_lastActivityMs = 0;
    m_speedWindowStartMs = 0;
    m_speedWindowBytes = 0;
    m_running = true;
    // finish bumps the number again, so work queued for a run that has since ended sees a
    // different number.
    const quint64 run = ++m_run;

    const AbstractError error = begin();
    if (error.isError()) {
        // A run ends on the event loop, never inside the call that started it.
        QMetaObject::invokeMethod(
            this,
            [this, run, error]() {
                // A Stop, or a new run, got in first: this queued failure belongs to a run that is
                // over and is dropped.
                if (m_run == run) {
                    finish(error);
                }
            },
            Qt::QueuedConnection);
    }
    // Emitted even when begin failed, so listeners always see running(true) before the queued
    // running(false).
    emit running(true);
}

AbstractError HttpDownload::begin()
{
    // m_info.url stays as asked until success, when onReplyFinished replaces it with the reply's
    // final URL.
    m_requestUrl = m_info.url;
    const QString scheme = m_requestUrl.scheme().toLower();
    if (!m_requestUrl.isValid() || m_requestUrl.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return genericError(kErrorInvalidUrl, ABSTRACT_ERROR_LOCATION,
            QStringLiteral("Not an http or https address: %1").arg(m_requestUrl.toString()));
    }
    if (!m_chief) {
        return genericError(kErrorNetwork, ABSTRACT_ERROR_LOCATION, QStringLiteral("No network access"));
    }
    // A server that never ends its answer, or lies about its length, must neither exhaust memory
    // nor fill the disk.
    const qint64 maxSize
        = positiveProperty(m_info.properties, QString::fromLatin1(AbstractDownloadPersistentInfo::kPropertyMaxSize));
    // Example: with no size property, a folder destination gets 256 MiB and a download into memory
    // 16 MiB.
    m_maxSize = maxSize > 0 ? maxSize : (toFolder() ? kDefaultMaxFileSize : kDefaultMaxMemorySize);
    if (toFolder()) {
        DownloadFileInfo file;
        file.name = DownloadFileWriter::fileNameFor(m_requestUrl.fileName(QUrl::FullyDecoded));
        file.pieces.append(DownloadFilePiece());
        // The file is opened before any request is sent, so a destination that cannot be written
        // fails the run with no network traffic, and files stays empty.
        if (!m_writer.open(m_info.destinationFolder, file.name)) {
            return m_writer.error();
        }
        m_info.files.append(file);
    }

    QNetworkRequest request(m_requestUrl);
    if (!m_networkSettings.userAgent.isEmpty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader, m_networkSettings.userAgent);
    }
    // The download's own referrer wins over the settings' one; both empty means no Referer header.
    const QString referrer = m_info.referrer.isEmpty() ? m_networkSettings.referrer : m_info.referrer;
    if (!referrer.isEmpty()) {
        request.setRawHeader("Referer", referrer.toUtf8());
    }
    // Redirects are either not followed, followed once redirectAllowed is given below, or followed
    // only when they keep the same or better security.
    if (!m_networkSettings.followRedirects) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    } else if (m_networkSettings.allowInsecureRedirects) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    }

    m_manager = m_chief->acquireNetworkAccessManager(m_requestUrl);
    m_reply = m_manager->get(request);
    // Qt then buffers at most kReadAheadBytes ahead of readAll.
    m_reply->setReadBufferSize(kReadAheadBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpDownload::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpDownload::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownload::onReplyFinished);
    if (m_networkSettings.followRedirects && m_networkSettings.allowInsecureRedirects) {
        connect(m_reply, &QNetworkReply::redirected, m_reply, &QNetworkReply::redirectAllowed);
    }

    const qint64 timeout = positiveProperty(m_info.properties, QStringLiteral("transferTimeoutMs"));
    // Clamped because the timer takes int milliseconds: a property of 5,000,000,000 becomes
    // 2,147,483,647.
    m_timeoutMs = timeout > 0 ? qMin<qint64>(timeout, std::numeric_limits<int>::max()) : kDefaultTransferTimeoutMs;
    m_timeout.start(static_cast<int>(m_timeoutMs));

    QtConnectionsMap connections;
    // One connection to the URL's host and port is reported for the run; finish replaces it with
    // an empty map.
    connections.insert(QtHostAndPort::fromUrl(m_requestUrl), QtConnectionsMapEntry {1});
    setConnections(connections);
    return AbstractError();
}

void HttpDownload::onMetaDataChanged()
{
    noteActivity();
    // An error page or a redirect is not the download: its data is never kept.
    if (httpStatus() >= 300) {
        return;
    }
    // A Content-Length above the limit fails the run here, before any body is kept; without the
    // header the size stays unknown.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && !acceptExpected(length.toLongLong())) {
        return;
    }
    m_info.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
}

void HttpDownload::onReadyRead()
{
    noteActivity();
    const int status = httpStatus();
    // Status 0, no status yet, counts as a normal answer and its data is kept.
    if (status >= 300 || !m_reply) {
        return;
    }
    const AbstractError error = receive(m_reply->readAll());
    if (error.isError()) {
        // finish releases the reply and disconnects it, so no further reply signals reach this
        // object.
        finish(error);
    }
}

void HttpDownload::onDownloadProgress(qint64 /*received*/, qint64 total)
{
    noteActivity();
    // Comes with every chunk, almost always with the total already taken from the headers.
    if (total < 0 || total == m_expected || httpStatus() >= 300) {
        return;
    }
    // The result is not needed: on failure acceptExpected has already finished the run.
    acceptExpected(total);
}

void HttpDownload::onReplyFinished()
{
    // m_reply is null once finish has released the reply.
    if (!m_reply) {
        return;
    }
    const int status = httpStatus();
    // HTTP errors are checked before transport errors, so a 404 is reported with its status and
    // reason rather than Qt's error text.
    if (status >= 400) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        finish(genericError(kErrorHttpStatus, ABSTRACT_ERROR_LOCATION,
            QStringLiteral("HTTP %1 %2 from %3").arg(status).arg(reason, m_reply->url().toString())));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(genericError(kErrorNetwork, ABSTRACT_ERROR_LOCATION, m_reply->errorString()));
        return;
    }
    noteActivity();
    // Data still buffered in the reply is kept before the run counts as complete, and may still
    // fail it on the size limit.
    const AbstractError error = receive(m_reply->readAll());
    if (error.isError()) {
        finish(error);
        return;
    }
    m_info.url = m_reply->url();
    // A failed commit ends the run with the writer's error instead of success.
    if (toFolder() && !m_writer.commit()) {
        finish(m_writer.error());
        return;
    }
    finish(AbstractError());
}

void HttpDownload::onTimedOut()
{
    if (!m_running) {
        return;
    }
    // Arrivals only note the time: restarting the timer for each chunk would cost more than the
    // chunk's own handling. The wait is measured from the last arrival here instead.
    const qint64 quietMs = m_clock.elapsed() - m_lastActivityMs;
    // Example: a 60,000 ms timeout firing 60,000 ms into the run, last arrival at 45,000 ms:
    // 15,000 ms quiet, so the timer waits 45,000 ms more.
    if (quietMs < m_timeoutMs) {
        m_timeout.start(static_cast<int>(m_timeoutMs - quietMs));
        return;
    }
    finish(genericError(kErrorTimedOut, ABSTRACT_ERROR_LOCATION,
        QStringLiteral("Nothing arrived from %1 for %2 ms").arg(m_requestUrl.toString()).arg(m_timeoutMs)));
}

void HttpDownload::noteActivity()
{
    m_lastActivityMs = m_clock.elapsed();
}

bool HttpDownload::acceptExpected(qint64 total)
{
    // A total equal to the limit is accepted; only a larger one fails.
    if (total <= m_maxSize) {
        setExpected(total);
        return true;
    }
    finish(genericError(kErrorTooLarge, ABSTRACT_ERROR_LOCATION,
        QStringLiteral("%1 announces %2 bytes, more than the %3 allowed")
            .arg(m_requestUrl.toString())
            .arg(total)
            .arg(m_maxSize)));
    return false;
}

AbstractError HttpDownload::receive(const QByteArray& data)
{
    if (data.isEmpty()) {
        return AbstractError();
    }
    // Checked before anything is kept: not one byte past the limit reaches memory or the disk.
    if (data.size() > m_maxSize - m_received) {
        return genericError(kErrorTooLarge, ABSTRACT_ERROR_LOCATION,
            QStringLiteral("%1 sent more than the %2 bytes allowed").arg(m_requestUrl.toString()).arg(m_maxSize));
    }
    if (toFolder()) {
        if (!m_writer.write(data)) {
            return m_writer.error();
        }
        // files[0] exists because begin added it after the writer opened.
        m_info.files[0].pieces[0].receivedBytes += data.size();
    } else {
        m_info.body.append(data);
    }
    m_received += data.size();
    m_info.receivedBytes = m_received;
    m_speedWindowBytes += data.size();
    // Every caller noted the arrival just before: its time serves the speed too.
    const qint64 elapsed = m_lastActivityMs - m_speedWindowStartMs;
    // Example: a window from 2,000 ms, 600,000 bytes by an arrival at 3,200 ms: 500,000 bytes/s,
    // and a new window starts at 3,200 ms.
    if (elapsed >= kSpeedWindowMs) {
        m_speed = m_speedWindowBytes * 1000 / elapsed;
        m_speedWindowBytes = 0;
        m_speedWindowStartMs = m_lastActivityMs;
    }
    emit progressChanged(m_received, m_expected);
    return AbstractError();
}

void HttpDownload::finish(AbstractError error)
{
    // A second finish does nothing, so running(false) goes out once per run.
    if (!m_running) {
        return;
    }
    ++m_run;
    // files holds its one entry only when begin's open succeeded.
    if (toFolder() && m_info.files.size() == 1) {
        DownloadFileInfo& file = m_info.files[0];
        if (error.isError()) {
            // Nothing of a failed run is on disk: the temporary file went with the writer.
            m_info.files.clear();
        } else {
            file.totalSize = m_received;
        }
    }
    if (error.isError()) {
        m_info.body.clear();
    }
    // On failure the announced size is kept, -1 if none; on success the size actually received.
    m_info.totalSize = error.isError() ? m_expected : m_received;
    m_info.error = error;
    m_info.finishedTime = QDateTime::currentDateTimeUtc();
    m_lastError = error;
    // Everything is let go before running(false), so a listener that destroys the download inside
    // the signal finds nothing left to release.
    releaseResources();
    setConnections(QtConnectionsMap());
    m_running = false;
    // Last: whoever listens may let go of the download from inside this signal.
    emit running(false);
}

void HttpDownload::releaseResources()
{
    m_timeout.stop();
    if (m_reply) {
        QNetworkReply* const reply = m_reply;
        m_reply = nullptr;
        // Disconnected before abort, since abort emits finished, which would otherwise re-enter
        // onReplyFinished during teardown.
        disconnect(reply, nullptr, this, nullptr);
        if (!reply->isFinished()) {
            reply->abort();
        }
        // Not deleted at once: this may run inside one of the reply's own signals.
        reply->deleteLater();
    }
    m_writer.cancel();
    if (m_manager) {
        // m_chief is set here: a manager is acquired only after begin's chief check.
        m_chief->releaseNetworkAccessManager(m_manager, m_requestUrl);
        m_manager.reset();
    }
}

void HttpDownload::setConnections(const QtConnectionsMap& connections)
{
    // Only the difference from the previous map is signalled; an unchanged map emits nothing.
    const QtConnectionsMap delta = connectionsMapDelta(m_connections, connections);
    m_connections = connections;
    if (!delta.isEmpty()) {
        emit connectionsMapChangedDelta(delta);
    }
}

void HttpDownload::setExpected(qint64 total)
{
    m_expected = total;
    m_info.totalSize = total;
    if (toFolder() && m_info.files.size() == 1) {
        m_info.files[0].totalSize = total;
    }
}

bool HttpDownload::toFolder() const
{
    return m_info.destinationKind == AbstractDownloadPersistentInfo::kDestinationFolder;
}

int HttpDownload::httpStatus() const
{
    // 0 with no reply or no status yet, which callers treat as below 300, a normal answer.
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}
