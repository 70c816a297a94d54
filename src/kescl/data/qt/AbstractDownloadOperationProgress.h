// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

#include <QObject>
#include <QSharedPointer>
#include <QTimer>

#include "kescl/data/qt/TOperationProgress.h"

class AbstractDownload;

/**
 * The progress of one running download's single file, refreshed every second on the download's
 * thread; abort stops the download. Read from any thread.
 */
class AbstractDownloadOperationProgress : public QObject, public TOperationProgress<quint64>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDownloadOperationProgress)

public:
    static constexpr int kRefreshIntervalMs = 1000;

    explicit AbstractDownloadOperationProgress(
        const QSharedPointer<AbstractDownload>& download, QObject* parent = nullptr);
    ~AbstractDownloadOperationProgress() override;

    /** The expected size of the file; kept while the download does not know it. */
    quint64 maximum() const override;
    /** The bytes of the file received so far. */
    quint64 value() const override;
    /** Stops the download on its thread; true. */
    bool abort() override;
    /**
     * The download has ended or another took its place: a last refresh, then no more, and the
     * download is let go. The values stay readable. On the progress's thread.
     */
    void releaseDownload();

public slots:
    void doAbort();
    void doRefresh();

private:
    QSharedPointer<AbstractDownload> m_download;
    std::atomic<quint64> m_total {0};
    std::atomic<quint64> m_done {0};
    QTimer m_refreshTimer;
};
