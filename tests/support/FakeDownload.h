// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QVector>

#include "corelink/AbstractDownload.h"

/**
 * A download driven by the test: it holds the connections, speeds, error, limits and running
 * state the test gives it and records the commands and settings it receives. No network.
 */
class FakeDownload : public AbstractDownload
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeDownload)

public:
    explicit FakeDownload(qint64 id, QObject* parent = nullptr);
    ~FakeDownload() override;

    /** Replaces the connections and announces the difference as a delta. */
    void setConnections(const QtConnectionsMap& connections);
    void setSpeed(NetworkTrafficDirection direction, qint64 speed);
    void setLastError(const AbstractError& error);
    /** Emits running when the state changes; afterwards still touches the object, as real ones do. */
    void setRunning(bool value);
    void setTasks(quint64 tasks, const QHash<AbstractDownloadTask, QPair<qint64, qint64>>& progress);

    QVector<AbstractDownloadCommand> commands() const;
    int usageSettingsCalls() const;
    int networkSettingsCalls() const;
    int settingsCalls() const;
    /** Counts the FakeDownload objects alive in the process. */
    static int alive();

    qint64 speed(NetworkTrafficDirection direction) const override;
    void setNetworkSettings(const AbstractNetworkConsumerSettings& settings) override;
    AbstractNetworkConsumerSettings networkSettings() const override;
    void setNetworkUsageSettings(const NetworkUsageSettings& settings) override;
    NetworkUsageSettings networkUsageSettings() const override;
    const QtConnectionsMap& connectionsMap() const override;
    AbstractError lastError() const override;
    void clearLastError() override;
    bool isRunning() const override;
    const AbstractDownloadPersistentInfo& info() const override;
    bool setInfo(const AbstractDownloadPersistentInfo& info) override;
    bool updateInfoFields(const AbstractDownloadPersistentInfo& info, qint64 fields, BitFlagsUpdateMode mode) override;
    QSet<AbstractDownloadDestinationType> supportedDestinations() const override;
    bool setWritersThread(QThread* thread) override;
    void setSettings(const AbstractDownloadSettings& settings) override;
    const AbstractDownloadSettings& settings() const override;
    quint64 currentTasks() const override;
    QHash<AbstractDownloadTask, QPair<qint64, qint64>> tasksProgress() const override;

    /** Set with setWritersThread; the answer it gives. */
    bool acceptsWritersThread = false;

public slots:
    void doCommand(AbstractDownloadCommand cmd) override;

private:
    QtConnectionsMap m_connections;
    qint64 m_speeds[2] = {0, 0};
    AbstractError m_error;
    bool m_running = false;
    int m_runningChanges = 0;
    quint64 m_tasks = 0;
    QHash<AbstractDownloadTask, QPair<qint64, qint64>> m_progress;
    AbstractNetworkConsumerSettings m_networkSettings;
    NetworkUsageSettings m_usageSettings;
    AbstractDownloadPersistentInfo m_info;
    AbstractDownloadSettings m_settings;
    QVector<AbstractDownloadCommand> m_commands;
    int m_usageSettingsCalls = 0;
    int m_networkSettingsCalls = 0;
    int m_settingsCalls = 0;
};
