// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownloadsPack.h"

namespace
{
// Deleter for makeDownloadPtr. deleteLater rather than delete means a download released from
// inside its own signal handler is not destroyed while its code is still on the stack.
void deleteLaterDeleter(AbstractDownload* download)
{
    if (download) {
        download->deleteLater();
    }
}
} // namespace

// Registers the pointer types under the names used in the slot signatures, so queued calls can
// carry them. Then m_pack's signals are re-emitted as the pack's own: running and connection
// deltas become those of this download.
AbstractDownloadsPack::AbstractDownloadsPack(qint64 id, QObject* parent)
    : AbstractDownload(id, parent)
{
    qRegisterMetaType<DownloadPtr>("AbstractDownloadsPack::DownloadPtr");
    qRegisterMetaType<QVector<DownloadPtr>>("QVector<AbstractDownloadsPack::DownloadPtr>");
    using Pack = AbstractNetworkConsumersWithExtraTasksPack;
    using Self = AbstractDownloadsPack;
    connect(&m_pack, &Pack::itemAdded, this, &Self::downloadAdded);
    connect(&m_pack, &Pack::itemRemoved, this, &Self::downloadRemoved);
    connect(&m_pack, &Pack::itemsAdded, this, &Self::downloadsAdded);
    connect(&m_pack, &Pack::itemsRemoved, this, &Self::downloadsRemoved);
    connect(&m_pack, &Pack::itemRunning, this, &Self::downloadRunning);
    connect(&m_pack, &Pack::running, this, &Self::running);
    connect(&m_pack, &Pack::connectionsMapChangedDelta, this, &Self::connectionsMapChangedDelta);
}

// Downloads held elsewhere through DownloadPtr may outlive the pack. Their connections to it are
// cut first, then m_pack's, so nothing reaches this object while it is half destroyed.
AbstractDownloadsPack::~AbstractDownloadsPack()
{
    for (const AbstractNetworkConsumersWithExtraTasksPack::ItemPtr& item : m_pack.items()) {
        disconnect(item.data(), nullptr, this, nullptr);
    }
    disconnect(&m_pack, nullptr, this, nullptr);
}

// Takes ownership out of the unique_ptr before wrapping it, so exactly one owner ever deletes the
// download.
AbstractDownloadsPack::DownloadPtr AbstractDownloadsPack::makeDownloadPtr(std::unique_ptr<AbstractDownload> download)
{
    return DownloadPtr(download.release(), deleteLaterDeleter);
}

// Null both when no item has the id and when the item is not an AbstractDownload.
AbstractDownloadsPack::DownloadPtr AbstractDownloadsPack::download(qint64 id) const
{
    return qSharedPointerObjectCast<AbstractDownload>(m_pack.item(id));
}

// Items of m_pack that are not downloads are skipped, so this can be shorter than downloadsIds.
QVector<AbstractDownloadsPack::DownloadPtr> AbstractDownloadsPack::downloads() const
{
    QVector<DownloadPtr> result;
    const QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr> items = m_pack.items();
    for (const AbstractNetworkConsumersWithExtraTasksPack::ItemPtr& item : items) {
        if (DownloadPtr download = qSharedPointerObjectCast<AbstractDownload>(item)) {
            result.append(download);
        }
    }
    return result;
}

QVector<qint64> AbstractDownloadsPack::downloadsIds() const
{
    return m_pack.itemsIds();
}

QSet<qint64> AbstractDownloadsPack::runningDownloadsIds() const
{
    return m_pack.runningItemsIds();
}

// The id given to the constructor, taken from AbstractDownload rather than from m_pack.
qint64 AbstractDownloadsPack::id() const
{
    return AbstractDownload::id();
}

// From here on, network settings, limits, connections, speed, errors and running state are all
// delegated to m_pack.
void AbstractDownloadsPack::setNetworkSettings(const AbstractNetworkConsumerSettings& settings)
{
    m_pack.setNetworkSettings(settings);
}

AbstractNetworkConsumerSettings AbstractDownloadsPack::networkSettings() const
{
    return m_pack.networkSettings();
}

void AbstractDownloadsPack::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    m_pack.setNetworkUsageSettings(settings);
}

NetworkUsageSettings AbstractDownloadsPack::networkUsageSettings() const
{
    return m_pack.networkUsageSettings();
}

const QtConnectionsMap& AbstractDownloadsPack::connectionsMap() const
{
    return m_pack.connectionsMap();
}

qint64 AbstractDownloadsPack::speed(NetworkTrafficDirection direction) const
{
    return m_pack.speed(direction);
}

AbstractError AbstractDownloadsPack::lastError() const
{
    return m_pack.lastError();
}

void AbstractDownloadsPack::clearLastError()
{
    m_pack.clearLastError();
}

bool AbstractDownloadsPack::isRunning() const
{
    return m_pack.isRunning();
}

// A function-local static is built once and shared by every pack, so the returned reference stays
// valid after the call.
const AbstractDownloadPersistentInfo& AbstractDownloadsPack::info() const
{
    static const AbstractDownloadPersistentInfo defaultInfo;
    return defaultInfo;
}

// The pack keeps no description, so nothing is stored and the caller is told so.
bool AbstractDownloadsPack::setInfo(const AbstractDownloadPersistentInfo& /*info*/)
{
    return false;
}

// Likewise refused for every field and mode.
bool AbstractDownloadsPack::updateInfoFields(
    const AbstractDownloadPersistentInfo& /*info*/, qint64 /*fields*/, BitFlagsUpdateMode /*mode*/)
{
    return false;
}

// Empty: the pack itself takes no destination.
QSet<AbstractDownloadDestinationType> AbstractDownloadsPack::supportedDestinations() const
{
    return {};
}

// Does not stop at the first success, so every download gets the thread. Example: answers true,
// false, false give true.
bool AbstractDownloadsPack::setWritersThread(QThread* thread)
{
    bool any = false;
    for (const DownloadPtr& download : downloads()) {
        if (download->setWritersThread(thread)) {
            any = true;
        }
    }
    return any;
}

// m_settingsGiven lets the add paths pass the settings to later downloads; until this is first
// called, added downloads keep their own settings.
void AbstractDownloadsPack::setSettings(const AbstractDownloadSettings& settings)
{
    m_settings = settings;
    m_settingsGiven = true;
    for (const DownloadPtr& download : downloads()) {
        download->setSettings(m_settings);
    }
}

const AbstractDownloadSettings& AbstractDownloadsPack::settings() const
{
    return m_settings;
}

// Bitwise OR of the task masks of running downloads; ids that no longer resolve are skipped, and
// with none running the result is 0.
quint64 AbstractDownloadsPack::currentTasks() const
{
    quint64 tasks = 0;
    const QSet<qint64> runningIds = m_pack.runningItemsIds();
    for (const qint64 id : runningIds) {
        if (const DownloadPtr running = download(id)) {
            tasks |= running->currentTasks();
        }
    }
    return tasks;
}

// Sums done and total per task. Example: running A has Transfer (100, 1000) and B has Transfer
// (50, -1), which gives (150, -1). A first value is inserted as-is, so its -1 also sticks.
QHash<AbstractDownloadTask, QPair<qint64, qint64>> AbstractDownloadsPack::tasksProgress() const
{
    QHash<AbstractDownloadTask, QPair<qint64, qint64>> sums;
    const QSet<qint64> runningIds = m_pack.runningItemsIds();
    for (const qint64 id : runningIds) {
        const DownloadPtr running = download(id);
        if (!running) {
            continue;
        }
        const QHash<AbstractDownloadTask, QPair<qint64, qint64>> progress = running->tasksProgress();
        for (auto it = progress.constBegin(); it != progress.constEnd(); ++it) {
            auto sum = sums.find(it.key());
            if (sum == sums.end()) {
                sums.insert(it.key(), it.value());
                continue;
            }
            sum->first += it->first;
            sum->second = (sum->second == -1 || it->second == -1) ? -1 : sum->second + it->second;
        }
    }
    return sums;
}

void AbstractDownloadsPack::doCommand(AbstractDownloadCommand cmd)
{
    // A copy: a command may end a download, whose holder may then remove it from the pack.
    const QVector<DownloadPtr> all = downloads();
    for (const DownloadPtr& download : all) {
        download->doCommand(cmd);
    }
}

// Null is ignored. Settings and the running connection are set before m_pack gets the download, so
// it is fully prepared when m_pack takes it in.
void AbstractDownloadsPack::addDownload(AbstractDownloadsPack::DownloadPtr download)
{
    if (!download) {
        return;
    }
    if (m_settingsGiven) {
        download->setSettings(m_settings);
    }
    registerDownload(download, true);
    m_pack.addItem(download);
}

// Disconnects before m_pack drops what may be its last reference; an unknown id is still passed to
// m_pack.
void AbstractDownloadsPack::removeDownload(qint64 id)
{
    if (const DownloadPtr existing = download(id)) {
        registerDownload(existing, false);
    }
    m_pack.removeItem(id);
}

// Downloads are prepared one by one but handed over in a single call, so m_pack gets them
// together; null entries are left out.
void AbstractDownloadsPack::addDownloads(QVector<AbstractDownloadsPack::DownloadPtr> downloads)
{
    QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr> items;
    items.reserve(downloads.size());
    for (const DownloadPtr& download : qAsConst(downloads)) {
        if (!download) {
            continue;
        }
        if (m_settingsGiven) {
            download->setSettings(m_settings);
        }
        registerDownload(download, true);
        items.append(download);
    }
    m_pack.addItems(items);
}

// Only ids that resolve are disconnected, but the whole list goes to m_pack unchanged.
void AbstractDownloadsPack::removeDownloads(QVector<qint64> ids)
{
    for (const qint64 id : qAsConst(ids)) {
        if (const DownloadPtr existing = download(id)) {
            registerDownload(existing, false);
        }
    }
    m_pack.removeItems(ids);
}

// Disconnecting with no signal named cuts every connection from the download to this pack, not
// only running.
void AbstractDownloadsPack::registerDownload(const DownloadPtr& download, bool doRegister)
{
    if (!download) {
        return;
    }
    if (doRegister) {
        connect(download.data(), &AbstractDownload::running, this, &AbstractDownloadsPack::onDownloadRunning);
    } else {
        disconnect(download.data(), nullptr, this, nullptr);
    }
}

void AbstractDownloadsPack::onDownloadRunning(bool /*isRunning*/)
{
}
