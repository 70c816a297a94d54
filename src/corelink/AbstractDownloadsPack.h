// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include "corelink/AbstractDownload.h"
#include "corelink/AbstractNetworkConsumersWithExtraTasksPack.h"
#include "corelink/CorelinkExport.h"

/**
 * A group of downloads that is itself a download: commands go to every download, running is
 * true while any runs. Holders that may drop a download from inside its own running(false)
 * should hold it through makeDownloadPtr, so it is freed from the event loop. One thread.
 */
class CORELINK_EXPORT AbstractDownloadsPack : public AbstractDownload
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractDownloadsPack)

public:
    using DownloadPtr = QSharedPointer<AbstractDownload>;

    AbstractDownloadsPack(qint64 id, QObject* parent = nullptr);
    ~AbstractDownloadsPack() override;

    /** Holds a download so that the last release deletes it later, on its thread's event loop. */
    static DownloadPtr makeDownloadPtr(std::unique_ptr<AbstractDownload> download);

    /** Null when absent. */
    DownloadPtr download(qint64 id) const;
    QVector<DownloadPtr> downloads() const;
    QVector<qint64> downloadsIds() const;
    QSet<qint64> runningDownloadsIds() const;

    qint64 id() const override;
    void setNetworkSettings(const AbstractNetworkConsumerSettings& settings) override;
    AbstractNetworkConsumerSettings networkSettings() const override;
    void setNetworkUsageSettings(const NetworkUsageSettings& settings) override;
    NetworkUsageSettings networkUsageSettings() const override;
    const QtConnectionsMap& connectionsMap() const override;
    qint64 speed(NetworkTrafficDirection direction) const override;
    AbstractError lastError() const override;
    void clearLastError() override;
    bool isRunning() const override;

    /** A default description, the same for every pack. */
    const AbstractDownloadPersistentInfo& info() const override;
    /** A pack has no description of its own: false. */
    bool setInfo(const AbstractDownloadPersistentInfo& info) override;
    bool updateInfoFields(const AbstractDownloadPersistentInfo& info, qint64 fields, BitFlagsUpdateMode mode) override;
    QSet<AbstractDownloadDestinationType> supportedDestinations() const override;
    /** Passed to every download; true when any took it. */
    bool setWritersThread(QThread* thread) override;
    /** Stored and passed to every download, also to those added later. */
    void setSettings(const AbstractDownloadSettings& settings) override;
    const AbstractDownloadSettings& settings() const override;
    /** Of the running downloads. */
    quint64 currentTasks() const override;
    /** Of the running downloads; a task's total stays -1 once any of theirs is unknown. */
    QHash<AbstractDownloadTask, QPair<qint64, qint64>> tasksProgress() const override;

signals:
    void downloadAdded(qint64 id);
    void downloadRemoved(qint64 id);
    void downloadsAdded(QVector<qint64> ids);
    void downloadsRemoved(QVector<qint64> ids);
    void downloadRunning(qint64 id, bool running);

public slots:
    /** Sent to every download, running or not. */
    void doCommand(AbstractDownloadCommand cmd) override;
    void addDownload(AbstractDownloadsPack::DownloadPtr download);
    void removeDownload(qint64 id);
    void addDownloads(QVector<AbstractDownloadsPack::DownloadPtr> downloads);
    void removeDownloads(QVector<qint64> ids);

protected:
    void registerDownload(const DownloadPtr& download, bool doRegister);

protected slots:
    void onDownloadRunning(bool isRunning);

private:
    AbstractNetworkConsumersWithExtraTasksPack m_pack;
    AbstractDownloadSettings m_settings;
    bool m_settingsGiven = false;
};
