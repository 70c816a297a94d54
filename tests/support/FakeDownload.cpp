// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeDownload.h"

#include <atomic>

namespace
{
// Atomic so the count stays exact when objects are made or destroyed on several threads.
std::atomic<int> g_alive {0};
} // namespace

FakeDownload::FakeDownload(qint64 id, QObject* parent)
    : AbstractDownload(id, parent)
{
    // Paired with the decrement in the destructor, so alive() is the number constructed and not
    // yet destroyed.
    ++g_alive;
}

FakeDownload::~FakeDownload()
{
    --g_alive;
}

int FakeDownload::alive()
{
    return g_alive;
}

void FakeDownload::setConnections(const QtConnectionsMap& connections)
{
    // The stored map is replaced before emitting, so a slot that calls connectionsMap() already
    // sees the new connections.
    const QtConnectionsMap delta = connectionsMapDelta(m_connections, connections);
    m_connections = connections;
    // Only a non-empty delta is announced.
    if (!delta.isEmpty()) {
        emit connectionsMapChangedDelta(delta);
    }
}

void FakeDownload::setSpeed(NetworkTrafficDirection direction, qint64 speed)
{
    // direction is used as an index into the two-element array, so only values 0 and 1 are in
    // range.
    m_speeds[static_cast<int>(direction)] = speed;
}

void FakeDownload::setLastError(const AbstractError& error)
{
    m_error = error;
}

void FakeDownload::setRunning(bool value)
{
    // Setting the current value again emits nothing, so running fires once per change.
    if (value == m_running) {
        return;
    }
    m_running = value;
    emit running(value);
    // A real download goes on with its own bookkeeping after announcing its end; a holder that
    // deletes it from inside the signal shows up here under AddressSanitizer.
    ++m_runningChanges;
}

void FakeDownload::setTasks(quint64 tasks, const QHash<AbstractDownloadTask, QPair<qint64, qint64>>& progress)
{
    // Task flags and progress are stored whole; currentTasks() and tasksProgress() return them
    // unchanged.
    m_tasks = tasks;
    m_progress = progress;
}

QVector<AbstractDownloadCommand> FakeDownload::commands() const
{
    return m_commands;
}

int FakeDownload::usageSettingsCalls() const
{
    return m_usageSettingsCalls;
}

int FakeDownload::networkSettingsCalls() const
{
    return m_networkSettingsCalls;
}

int FakeDownload::settingsCalls() const
{
    return m_settingsCalls;
}

qint64 FakeDownload::speed(NetworkTrafficDirection direction) const
{
    return m_speeds[static_cast<int>(direction)];
}

void FakeDownload::setNetworkSettings(const AbstractNetworkConsumerSettings& settings)
{
    // The counters let a test check how often each kind of settings was set, not only the last
    // value.
    ++m_networkSettingsCalls;
    m_networkSettings = settings;
}

AbstractNetworkConsumerSettings FakeDownload::networkSettings() const
{
    return m_networkSettings;
}

void FakeDownload::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    ++m_usageSettingsCalls;
    m_usageSettings = settings;
}

NetworkUsageSettings FakeDownload::networkUsageSettings() const
{
    return m_usageSettings;
}

const QtConnectionsMap& FakeDownload::connectionsMap() const
{
    return m_connections;
}

AbstractError FakeDownload::lastError() const
{
    return m_error;
}

void FakeDownload::clearLastError()
{
    // Resets to a default-constructed error.
    m_error = AbstractError();
}

bool FakeDownload::isRunning() const
{
    return m_running;
}

const AbstractDownloadPersistentInfo& FakeDownload::info() const
{
    return m_info;
}

bool FakeDownload::setInfo(const AbstractDownloadPersistentInfo& info)
{
    m_info = info;
    // Takes any info and always reports success.
    return true;
}

bool FakeDownload::updateInfoFields(
    const AbstractDownloadPersistentInfo& /*info*/, qint64 /*fields*/, BitFlagsUpdateMode /*mode*/)
{
    // Ignores its arguments, leaves info() unchanged and reports failure.
    return false;
}

QSet<AbstractDownloadDestinationType> FakeDownload::supportedDestinations() const
{
    // Offers memory as the only destination.
    return {AbstractDownloadDestinationType::Memory};
}

bool FakeDownload::setWritersThread(QThread* /*thread*/)
{
    // The thread is not kept; the answer comes only from acceptsWritersThread.
    return acceptsWritersThread;
}

void FakeDownload::setSettings(const AbstractDownloadSettings& settings)
{
    ++m_settingsCalls;
    m_settings = settings;
}

const AbstractDownloadSettings& FakeDownload::settings() const
{
    return m_settings;
}

quint64 FakeDownload::currentTasks() const
{
    return m_tasks;
}

QHash<AbstractDownloadTask, QPair<qint64, qint64>> FakeDownload::tasksProgress() const
{
    return m_progress;
}

void FakeDownload::doCommand(AbstractDownloadCommand cmd)
{
    // Commands are only recorded, never carried out, so isRunning() and the other state change
    // only through the test's setters.
    m_commands.append(cmd);
}
