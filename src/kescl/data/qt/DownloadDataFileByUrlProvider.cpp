// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/DownloadDataFileByUrlProvider.h"

#include <QFile>
#include <QThread>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractDownloadPersistentInfo.h"
#include "kescl/data/qt/AbstractDownloadFactory.h"
#include "kescl/data/qt/AbstractDownloadOperationProgress.h"
#include "kescl/data/qt/DataProviderSupport.h"
#include "kescl/data/qt/OperationProgressImpl.h"

// A zero progress is set first, so progress() is never null. A provider without a parent moves to
// its factory's thread, where download and its slots run. A parented one stays, because Qt does
// not move an object apart from its parent.
DownloadDataFileByUrlProvider::DownloadDataFileByUrlProvider(const QSharedPointer<AbstractDownloadFactory>& factory,
    const QUrl& url, const QString& folder, const QString& fileName, QObject* parent)
    : QObject(parent)
    , m_factory(factory)
    , m_url(url)
    , m_folder(folder)
    , m_fileName(fileName)
{
    replaceProgress(std::make_unique<OperationProgressImpl>());
    if (m_factory && m_factory->thread() != thread() && !parent) {
        moveToThread(m_factory->thread());
    }
}

DownloadDataFileByUrlProvider::~DownloadDataFileByUrlProvider()
{
    // A download still under way would go on writing the file that is removed below.
    if (m_download && m_download->isRunning() && QThread::currentThread() == thread()) {
        // Disconnected first, so the running(false) that the stop brings does not reach
        // onDownloadRunning while this object is being destroyed.
        disconnect(m_download.data(), nullptr, this, nullptr);
        m_download->doCommand(AbstractDownloadCommand::Stop);
    }
    // Whatever filePath names is removed unless the last download completed. This covers the known
    // path of an earlier run when no download reported a file.
    if (!m_complete) {
        const QString path = QString::fromStdString(filePath());
        if (!path.isEmpty() && QFile::exists(path)) {
            QFile::remove(path);
        }
    }
    // Cuts the download's connections to this provider and drops this provider's reference.
    DataProviderSupport::release(m_download, this);
}

// Clears the results, then starts download and waits, running this thread's events, until
// downloadFinished. The answer is the m_complete set by onDownloadRunning, or false on the
// no-download path.
bool DownloadDataFileByUrlProvider::retrieve()
{
    m_complete = false;
    {
        const std::lock_guard<std::mutex> locker(m_resultsMutex);
        m_downloadedFilePath.clear();
        m_error = AbstractError();
    }
    DataProviderSupport::runAndWait(
        this, [this]() { download(); }, &DownloadDataFileByUrlProvider::downloadFinished);
    return m_complete;
}

// The current progress. An object handed out earlier stays alive in m_progresses.
TOperationProgress<quint64>* DownloadDataFileByUrlProvider::progress()
{
    return m_progress;
}

std::string DownloadDataFileByUrlProvider::errorText() const
{
    return error().text.toStdString();
}

std::string DownloadDataFileByUrlProvider::filePath() const
{
    const std::lock_guard<std::mutex> locker(m_resultsMutex);
    // The reported path wins. The known path is used only while no download has reported one since
    // the last retrieve.
    return (m_downloadedFilePath.isEmpty() ? m_knownFilePath : m_downloadedFilePath).toStdString();
}

bool DownloadDataFileByUrlProvider::setFileName(const std::string& fileName)
{
    // Kept for the owner: the download names its file itself.
    m_fileName = QString::fromStdString(fileName);
    return true;
}

bool DownloadDataFileByUrlProvider::setFolder(const std::string& folder)
{
    // Read by the next download, not by one already running.
    m_folder = QString::fromStdString(folder);
    return true;
}

bool DownloadDataFileByUrlProvider::setUrl(const std::string& url)
{
    // Read by the next download, not by one already running.
    m_url = QUrl(QString::fromStdString(url));
    return true;
}

std::string DownloadDataFileByUrlProvider::url() const
{
    return m_url.toString().toStdString();
}

AbstractError DownloadDataFileByUrlProvider::error() const
{
    const std::lock_guard<std::mutex> locker(m_resultsMutex);
    return m_error;
}

bool DownloadDataFileByUrlProvider::isComplete() const
{
    return m_complete;
}

void DownloadDataFileByUrlProvider::setKnownFilePath(const QString& path)
{
    const std::lock_guard<std::mutex> locker(m_resultsMutex);
    m_knownFilePath = path;
}

void DownloadDataFileByUrlProvider::setMaxSize(qint64 bytes)
{
    // Read when download describes the download, so it must be set before retrieve.
    m_maxSize = bytes;
}

void DownloadDataFileByUrlProvider::download()
{
    // From the thread calling retrieve, the call is re-queued to the provider's thread by name,
    // which works because download is a slot. The caller meanwhile waits in runAndWait.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "download", Qt::QueuedConnection);
        return;
    }
    // The previous download is disconnected and dropped before a new one is made, so its late
    // signals cannot change these results.
    DataProviderSupport::release(m_download, this);
    if (m_factory) {
        m_download = DataProviderSupport::createDownload(*m_factory);
    }
    // Without a factory, or when it can make nothing, the result is the no-download error. The
    // wait ends at once; runAndWait's flag also covers an emit made before its loop starts.
    if (!m_download) {
        {
            const std::lock_guard<std::mutex> locker(m_resultsMutex);
            m_error = DataProviderSupport::noDownloadError(ABSTRACT_ERROR_LOCATION);
        }
        emit downloadFinished();
        return;
    }
    // Connected before Start, so the running(false) that ends the download cannot be missed.
    connect(m_download.data(), &AbstractDownload::running, this, &DownloadDataFileByUrlProvider::onDownloadRunning);
    DataProviderSupport::describeFolderDownload(*m_download, m_url, m_folder, m_maxSize);
    // The new live progress holds the download; replacing the old one makes it let go of its own.
    replaceProgress(std::make_unique<AbstractDownloadOperationProgress>(m_download));
    m_download->doCommand(AbstractDownloadCommand::Start);
}

void DownloadDataFileByUrlProvider::onDownloadRunning(bool isRunning)
{
    // A download that was replaced may still be ending: only the current one counts.
    if (isRunning || !m_download || sender() != m_download.data()) {
        return;
    }
    // The live progress takes a last refresh and lets go of the download. An OperationProgressImpl
    // built from it then becomes the progress, so its values stay readable.
    if (auto* live = dynamic_cast<AbstractDownloadOperationProgress*>(m_progress.load())) {
        live->releaseDownload();
        replaceProgress(std::make_unique<OperationProgressImpl>(*live));
    }
    const AbstractDownloadPersistentInfo& info = m_download->info();
    const AbstractError error = m_download->lastError();
    bool complete = false;
    {
        const std::lock_guard<std::mutex> locker(m_resultsMutex);
        m_error = error;
        if (!info.files.isEmpty()) {
            m_downloadedFilePath = info.filePath(0, false);
            const auto& file = info.files.first();
            // Complete only when there is no error and the received bytes equal the expected size.
            // For example, 500 of 1000 bytes leaves it false, as does any non-zero code.
            complete = error.code == 0 && file.downloadedBytes() == file.totalSize;
        }
    }
    // Set before the signal, so retrieve reads the final value once its wait ends.
    m_complete = complete;
    emit downloadFinished();
}

// m_progress only moves to the new object. The old one is kept in m_progresses until the provider
// goes, so a pointer a reader got earlier stays valid.
void DownloadDataFileByUrlProvider::replaceProgress(std::unique_ptr<TOperationProgress<quint64>> progress)
{
    // A reader may still hold the progress it replaces, but no one needs that one's download.
    if (auto* superseded = dynamic_cast<AbstractDownloadOperationProgress*>(m_progress.load())) {
        superseded->releaseDownload();
    }
    m_progress = progress.get();
    m_progresses.push_back(std::move(progress));
}
