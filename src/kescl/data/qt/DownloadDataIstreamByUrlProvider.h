// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <istream>
#include <memory>
#include <mutex>

#include <QObject>
#include <QSharedPointer>
#include <QUrl>

#include "corelink/AbstractError.h"
#include "kescl/data/qt/DataStreamByUrlProvider.h"
#include "kescl/data/qt/TOperationProgress.h"

class AbstractDownload;
class AbstractDownloadFactory;

/**
 * Downloads an address into memory and offers the body as an input stream; its own progress,
 * whose abort stops the download. Lives on its factory's thread; retrieve and abort work from any
 * thread. Destroy it on its own thread (QtOwnThreadDeleter) when other threads use it.
 */
class DownloadDataIstreamByUrlProvider : public QObject,
                                         public DataStreamByUrlProvider<std::istream>,
                                         public TOperationProgress<quint64>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadDataIstreamByUrlProvider)

public:
    DownloadDataIstreamByUrlProvider(const QSharedPointer<AbstractDownloadFactory>& factory, const QUrl& url);
    ~DownloadDataIstreamByUrlProvider() override;

    /** Downloads the address; true when the whole body is there and no abort was asked. */
    bool retrieve() override;
    /** The provider itself. */
    TOperationProgress<quint64>* progress() override;
    std::string errorText() const override;
    std::istream* stream() override;
    bool setUrl(const std::string& url) override;
    std::string url() const override;
    AbstractError error() const;

    /** Stops the current download and ends a waiting retrieve; a second abort does nothing. */
    Q_INVOKABLE bool abort() override;

signals:
    void downloadFinished();
    void abortRequested();

protected slots:
    void download();
    void onDownloadRunning(bool isRunning);

private:
    QSharedPointer<AbstractDownloadFactory> m_factory;
    QSharedPointer<AbstractDownload> m_download;
    QUrl m_url;
    // The results are written on the owner thread and read by the caller of retrieve.
    mutable std::mutex m_resultsMutex;
    std::unique_ptr<std::istream> m_stream;
    AbstractError m_error;
    std::atomic<bool> m_aborted {false};
};
