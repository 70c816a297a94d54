// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/data/qt/AbstractDownloadOperationProgress.h"

#include <QThread>

#include "corelink/AbstractDownload.h"

AbstractDownloadOperationProgress::AbstractDownloadOperationProgress(
    const QSharedPointer<AbstractDownload>& download, QObject* parent)
    : QObject(parent)
    , m_download(download)
{
    // Both values read zero until the first timeout, one interval after construction. The timer
    // fires on this object's thread.
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &AbstractDownloadOperationProgress::doRefresh);
    m_refreshTimer.start();
}

AbstractDownloadOperationProgress::~AbstractDownloadOperationProgress() = default;

quint64 AbstractDownloadOperationProgress::maximum() const
{
    return m_total;
}

quint64 AbstractDownloadOperationProgress::value() const
{
    return m_done;
}

// The result is true even though the stop may only be queued and happen later.
bool AbstractDownloadOperationProgress::abort()
{
    doAbort();
    return true;
}

void AbstractDownloadOperationProgress::releaseDownload()
{
    // A last refresh before stopping keeps the final byte counts readable once the download is
    // dropped.
    doRefresh();
    m_refreshTimer.stop();
    m_download.reset();
}

void AbstractDownloadOperationProgress::doAbort()
{
    // Commands go to the download only on this object's thread. From elsewhere the call is
    // re-queued by name, which works because doAbort is a slot.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "doAbort", Qt::QueuedConnection);
        return;
    }
    if (m_download && m_download->isRunning()) {
        m_download->doCommand(AbstractDownloadCommand::Stop);
    }
}

void AbstractDownloadOperationProgress::doRefresh()
{
    if (!m_download) {
        return;
    }
    // With no file or several, nothing tells which one the progress is about.
    const auto& files = m_download->info().files;
    if (files.size() != 1) {
        return;
    }
    // Negative counts are clamped before the unsigned conversion: -5 gives 0.
    m_done = quint64(qMax<qint64>(files.first().downloadedBytes(), 0));
    // -1 means the size is not known yet, so the previous maximum stays.
    if (files.first().totalSize != -1) {
        m_total = quint64(qMax<qint64>(files.first().totalSize, 0));
    }
}
