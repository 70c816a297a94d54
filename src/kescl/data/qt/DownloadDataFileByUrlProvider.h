// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include "corelink/AbstractError.h"
#include "kescl/data/qt/DataFileByUrlProvider.h"
#include "kescl/data/qt/TOperationProgress.h"

class AbstractDownload;
class AbstractDownloadFactory;

/**
 * Downloads an address into a folder and offers the file's path. A file whose download did not
 * complete is removed when the provider goes. Lives on its factory's thread; retrieve works from
 * any thread. Destroy it on its own thread (QtOwnThreadDeleter) when other threads use it.
 */
class DownloadDataFileByUrlProvider : public QObject, public DataFileByUrlProvider
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadDataFileByUrlProvider)

public:
    DownloadDataFileByUrlProvider(const QSharedPointer<AbstractDownloadFactory>& factory, const QUrl& url,
        const QString& folder, const QString& fileName, QObject* parent = nullptr);
    ~DownloadDataFileByUrlProvider() override;

    /** Downloads the address; true when the whole file arrived. */
    bool retrieve() override;
    /** Zero before a download, live while one runs, frozen after it; owned by the provider. */
    TOperationProgress<quint64>* progress() override;
    std::string errorText() const override;
    /** The path the last download reported, else the known file path. */
    std::string filePath() const override;
    bool setFileName(const std::string& fileName) override;
    bool setFolder(const std::string& folder) override;
    bool setUrl(const std::string& url) override;
    std::string url() const override;
    AbstractError error() const;
    bool isComplete() const;
    /** The file of an earlier run of the program, used while no download reported one. */
    void setKnownFilePath(const QString& path);
    /** The most bytes the file may have (0: the downloads plug-in's own limit); set before retrieve. */
    void setMaxSize(qint64 bytes);

signals:
    void downloadFinished();

protected slots:
    void download();
    void onDownloadRunning(bool isRunning);

private:
    void replaceProgress(std::unique_ptr<TOperationProgress<quint64>> progress);

    QSharedPointer<AbstractDownloadFactory> m_factory;
    QSharedPointer<AbstractDownload> m_download;
    QUrl m_url;
    QString m_folder;
    QString m_fileName;
    qint64 m_maxSize = 0;
    // The results are written on the owner thread and read by the caller of retrieve.
    mutable std::mutex m_resultsMutex;
    QString m_downloadedFilePath;
    QString m_knownFilePath;
    AbstractError m_error;
    std::atomic<bool> m_complete {false};
    std::atomic<TOperationProgress<quint64>*> m_progress {nullptr};
    // A progress a caller may still be reading is kept until the provider goes; a superseded
    // one no longer holds its download.
    std::vector<std::unique_ptr<TOperationProgress<quint64>>> m_progresses;
};
