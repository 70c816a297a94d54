// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/DownloadDataIstreamByUrlProvider.h"

#include <sstream>

#include <QThread>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"
#include "kescl/data/qt/DataProviderSupport.h"

// There is no parent parameter, so the provider always moves to its factory's thread when that
// differs from the current one.
DownloadDataIstreamByUrlProvider::DownloadDataIstreamByUrlProvider(
    const QSharedPointer<AbstractDownloadFactory>& factory, const QUrl& url)
    : m_factory(factory)
    , m_url(url)
{
    if (m_factory && m_factory->thread() != thread()) {
        moveToThread(m_factory->thread());
    }
}

DownloadDataIstreamByUrlProvider::~DownloadDataIstreamByUrlProvider()
{
    // Cuts the download's connections to this provider before the download is dropped.
    DataProviderSupport::release(m_download, this);
}

bool DownloadDataIstreamByUrlProvider::retrieve()
{
    {
        const std::lock_guard<std::mutex> locker(m_resultsMutex);
        m_stream.reset();
        m_error = AbstractError();
    }
    m_aborted = false;
    // The wait ends on downloadFinished or on abortRequested, whichever comes first.
    DataProviderSupport::runAndWait(
        this, [this]() { download(); }, &DownloadDataIstreamByUrlProvider::downloadFinished,
        &DownloadDataIstreamByUrlProvider::abortRequested);
    // The no-download error has code 2, so that path returns false. So does any abort, even if the
    // download had already finished.
    return !m_aborted && error().code == 0;
}

TOperationProgress<quint64>* DownloadDataIstreamByUrlProvider::progress()
{
    // The provider serves as its own progress; abort below is what stops a fetch through it.
    return this;
}

std::string DownloadDataIstreamByUrlProvider::errorText() const
{
    return error().text.toStdString();
}

// Owned by the provider and replaced at the next retrieve. It is null until a fetch ends with code
// 0.
std::istream* DownloadDataIstreamByUrlProvider::stream()
{
    const std::lock_guard<std::mutex> locker(m_resultsMutex);
    return m_stream.get();
}

bool DownloadDataIstreamByUrlProvider::setUrl(const std::string& url)
{
    m_url = QUrl(QString::fromStdString(url));
    return true;
}

std::string DownloadDataIstreamByUrlProvider::url() const
{
    return m_url.toString().toStdString();
}

AbstractError DownloadDataIstreamByUrlProvider::error() const
{
    const std::lock_guard<std::mutex> locker(m_resultsMutex);
    return m_error;
}

bool DownloadDataIstreamByUrlProvider::abort()
{
    // From another thread the abort is queued and true returns before anything has stopped.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "abort", Qt::QueuedConnection);
        return true;
    }
    // exchange makes a repeated abort return at once, so Stop and abortRequested happen once per
    // retrieve.
    if (m_aborted.exchange(true)) {
        return true;
    }
    if (m_download) {
        m_download->doCommand(AbstractDownloadCommand::Stop);
    }
    // This ends retrieve's wait even if the download never reports that it stopped.
    emit abortRequested();
    return true;
}

void DownloadDataIstreamByUrlProvider::download()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "download", Qt::QueuedConnection);
        return;
    }
    DataProviderSupport::release(m_download, this);
    if (m_factory) {
        m_download = DataProviderSupport::createDownload(*m_factory);
    }
    if (!m_download) {
        {
            const std::lock_guard<std::mutex> locker(m_resultsMutex);
            m_error = DataProviderSupport::noDownloadError(ABSTRACT_ERROR_LOCATION);
        }
        emit downloadFinished();
        return;
    }
    connect(m_download.data(), &AbstractDownload::running, this, &DownloadDataIstreamByUrlProvider::onDownloadRunning);
    // No destination is given here; when the download ends, the body is read from info().body.
    AbstractDownloadPersistentInfo info;
    info.url = m_url;
    m_download->setInfo(info);
    m_download->doCommand(AbstractDownloadCommand::Start);
}

void DownloadDataIstreamByUrlProvider::onDownloadRunning(bool isRunning)
{
    // A download that was replaced may still be ending: only the current one counts.
    if (isRunning || !m_download || sender() != m_download.data()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> locker(m_resultsMutex);
        // Both the error and the stream are set under the mutex, so error() and stream() on the
        // waiting thread see them together. A stream is made only when the code is 0.
        m_error = m_download->lastError();
        if (m_error.code == 0) {
            const QByteArray& body = m_download->info().body;
            m_stream = std::make_unique<std::istringstream>(std::string(body.constData(), size_t(body.size())));
        }
    }
    // This ends retrieve's wait. After an abort the wait has already ended, and retrieve still
    // answers false.
    emit downloadFinished();
}
