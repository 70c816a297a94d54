// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>

#include "corelink/AbstractDownload.h"
#include "fetchcore/DownloadFileWriter.h"

class AbstractNetworkAccessChief;
class QNetworkAccessManager;
class QNetworkReply;

/**
 * One HTTP(S) download over a network access manager that the chief lends it for the run: into
 * info().body, or into a file under the destination folder written as the data arrives. Ends with
 * running(false) exactly once per start, an "GenericError" or "QtFileError" error on failure. An
 * answer longer than the download's size limit fails it: refused on its announced length, or
 * stopped the moment its body passes the limit. Needs nothing of the module that made it. Lives on
 * the chief's thread.
 */
class HttpDownload : public AbstractDownload
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HttpDownload)

public:
    /** "GenericError" codes of the download's own failures. */
    static constexpr qint32 kErrorInvalidUrl = 10;
    static constexpr qint32 kErrorNetwork = 11;
    static constexpr qint32 kErrorHttpStatus = 12;
    static constexpr qint32 kErrorTimedOut = 13;
    static constexpr qint32 kErrorStopped = 14;
    static constexpr qint32 kErrorTooLarge = 15;
    /** A run ends when nothing arrives for this long, unless info().properties sets "transferTimeoutMs". */
    static constexpr int kDefaultTransferTimeoutMs = 60000;
    /** The size limit of a download into memory (a service's reply, a report) unless its info sets one. */
    static constexpr qint64 kDefaultMaxMemorySize = 16 * 1024 * 1024;
    /** The size limit of a download into a file unless its info sets one. */
    static constexpr qint64 kDefaultMaxFileSize = 256 * 1024 * 1024;

    HttpDownload(qint64 id, const QSharedPointer<AbstractNetworkAccessChief>& chief, QObject* parent = nullptr);
    ~HttpDownload() override;

    void setNetworkSettings(const AbstractNetworkConsumerSettings& settings) override;
    AbstractNetworkConsumerSettings networkSettings() const override;
    void setNetworkUsageSettings(const NetworkUsageSettings& settings) override;
    NetworkUsageSettings networkUsageSettings() const override;
    const QtConnectionsMap& connectionsMap() const override;
    qint64 speed(NetworkTrafficDirection direction) const override;
    AbstractError lastError() const override;
    void clearLastError() override;
    bool isRunning() const override;
    const AbstractDownloadPersistentInfo& info() const override;
    /** Taken only while not running. */
    bool setInfo(const AbstractDownloadPersistentInfo& info) override;
    bool updateInfoFields(const AbstractDownloadPersistentInfo& info, qint64 fields, BitFlagsUpdateMode mode) override;
    QSet<AbstractDownloadDestinationType> supportedDestinations() const override;
    bool setWritersThread(QThread* thread) override;
    void setSettings(const AbstractDownloadSettings& settings) override;
    const AbstractDownloadSettings& settings() const override;
    quint64 currentTasks() const override;
    QHash<AbstractDownloadTask, QPair<qint64, qint64>> tasksProgress() const override;

public slots:
    /** Start begins a run (running(true) before it returns); Stop ends one at once. */
    void doCommand(AbstractDownloadCommand cmd) override;

private:
    void start();
    /** Prepares the run; an error when it cannot begin. */
    AbstractError begin();
    void onMetaDataChanged();
    void onReadyRead();
    void onDownloadProgress(qint64 received, qint64 total);
    void onReplyFinished();
    /** The wait for data is over: ends the run, unless data came meanwhile and the wait goes on. */
    void onTimedOut();
    /** Data or headers arrived: the wait for data starts again. */
    void noteActivity();
    /** Ends the run with that outcome: the last thing it does is emit running(false). */
    void finish(AbstractError error);
    /** Lets go of the reply, the file and the manager without announcing anything. */
    void releaseResources();
    /** Keeps data; an error when that fails or would take the download past its size limit. */
    AbstractError receive(const QByteArray& data);
    /** Fails the run when the announced size is above the limit; false then. */
    bool acceptExpected(qint64 total);
    void setConnections(const QtConnectionsMap& connections);
    /** The size the server announced. */
    void setExpected(qint64 total);
    bool toFolder() const;
    int httpStatus() const;

    QSharedPointer<AbstractNetworkAccessChief> m_chief;
    AbstractNetworkConsumerSettings m_networkSettings;
    NetworkUsageSettings m_usageSettings;
    AbstractDownloadSettings m_settings;
    AbstractDownloadPersistentInfo m_info;
    AbstractError m_lastError;
    QtConnectionsMap m_connections;
    bool m_running = false;
    quint64 m_run = 0;

    QUrl m_requestUrl;
    QSharedPointer<QNetworkAccessManager> m_manager;
    QPointer<QNetworkReply> m_reply;
    DownloadFileWriter m_writer;
    qint64 m_received = 0;
    qint64 m_expected = -1;
    qint64 m_maxSize = 0;
    QTimer m_timeout;
    qint64 m_timeoutMs = 0;
    /** The run's clock: the last arrival of anything, and the speed window, in its milliseconds. */
    QElapsedTimer m_clock;
    qint64 m_lastActivityMs = 0;

    qint64 m_speedWindowStartMs = 0;
    qint64 m_speedWindowBytes = 0;
    qint64 m_speed = 0;
};
