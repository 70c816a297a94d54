// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkConsumersPack.h"

#include <algorithm>

#include "corelink/AbstractNetworkConsumersStats.h"

namespace
{
/** The share of one limit: 0 stays "no limit", and a share is never rounded down to none. */
template <typename T>
T divided(T limit, int by)
{
    // Example: limit 1000 by 3 gives 333, and limit 2 by 4 gives 1 rather than 0. by must be at
    // least 1, and the callers pass counts raised to 1.
    if (limit == 0) {
        return 0;
    }
    const T share = limit / by;
    return share == 0 ? T(1) : share;
}

/** Items below this speed (bytes per second) do not count as busy when a limit is shared. */
qint64 busyThreshold(qint64 limit)
{
    // Example: no limit gives 100, a limit of 5000 gives 50, and a limit of 50000 gives 100. A
    // limit under 100 gives 0, so any traffic counts as busy.
    return limit == 0 ? 100 : std::min<qint64>(limit / 100, 100);
}

/** The item's own settings with every limit that shared has set taken from shared. */
NetworkUsageSettings imposed(NetworkUsageSettings own, const NetworkUsageSettings& shared)
{
    // Limits the pack leaves at 0 keep the item's own value; own is a copy, so the caller's struct
    // is untouched.
    if (shared.incomingSpeedLimit != 0) {
        own.incomingSpeedLimit = shared.incomingSpeedLimit;
    }
    if (shared.outgoingSpeedLimit != 0) {
        own.outgoingSpeedLimit = shared.outgoingSpeedLimit;
    }
    if (shared.connectionsLimit != 0) {
        own.connectionsLimit = shared.connectionsLimit;
    }
    if (shared.perHostConnectionsLimit != 0) {
        own.perHostConnectionsLimit = shared.perHostConnectionsLimit;
    }
    return own;
}

/** value, or 0 where the pack had a limit and has none any more. */
template <typename T>
T clearedIfLifted(T value, T oldLimit, T newLimit)
{
    // Example: old 1000, new 0 clears the item's 500 to 0; old 1000, new 2000 keeps 500 for
    // imposed to overwrite later; old 0, new 0 keeps it.
    return (oldLimit != 0 && newLimit == 0) ? T(0) : value;
}
} // namespace

// m_stats is a QObject child, freed with the pack, and its connection deltas become the pack's own
// signal.
AbstractNetworkConsumersPack::AbstractNetworkConsumersPack(QObject* parent)
    : AbstractNetworkConsumer(parent)
    , m_stats(new AbstractNetworkConsumersStats(this))
{
    qRegisterMetaType<ItemPtr>("AbstractNetworkConsumersPack::ItemPtr");
    qRegisterMetaType<QVector<ItemPtr>>("QVector<AbstractNetworkConsumersPack::ItemPtr>");
    connect(m_stats, &AbstractNetworkConsumersStats::connectionsMapChangedDelta, this,
        &AbstractNetworkConsumersPack::connectionsMapChangedDelta);
}

AbstractNetworkConsumersPack::~AbstractNetworkConsumersPack()
{
    // Items may outlive the pack: they must not call back into it while it is half gone.
    for (const ItemPtr& item : qAsConst(m_items)) {
        disconnect(item.data(), nullptr, this, nullptr);
        // m_stats is deleted later in QObject teardown, so item signals into it are cut here too.
        disconnect(item.data(), nullptr, m_stats, nullptr);
    }
}

// Binary search: valid only while m_items is sorted by id, which onItemsVectorChanged restores
// after every change.
AbstractNetworkConsumersPack::ItemPtr AbstractNetworkConsumersPack::item(qint64 id) const
{
    const auto it = findItem(id);
    return it == m_items.cend() ? ItemPtr() : *it;
}

QVector<AbstractNetworkConsumersPack::ItemPtr> AbstractNetworkConsumersPack::items() const
{
    return m_items;
}

QVector<qint64> AbstractNetworkConsumersPack::itemsIds() const
{
    QVector<qint64> ids;
    ids.reserve(m_items.size());
    for (const ItemPtr& item : m_items) {
        ids.append(item->id());
    }
    return ids;
}

int AbstractNetworkConsumersPack::size() const
{
    return m_items.size();
}

bool AbstractNetworkConsumersPack::empty() const
{
    return m_items.isEmpty();
}

qint64 AbstractNetworkConsumersPack::id() const
{
    return 0;
}

// Overwrites each item's settings; addItem does the same, so every item carries the pack's
// settings.
void AbstractNetworkConsumersPack::setNetworkSettings(const AbstractNetworkConsumerSettings& settings)
{
    m_networkSettings = settings;
    for (const ItemPtr& item : qAsConst(m_items)) {
        item->setNetworkSettings(m_networkSettings);
    }
}

AbstractNetworkConsumerSettings AbstractNetworkConsumersPack::networkSettings() const
{
    return m_networkSettings;
}

// Equal settings return early, so items are not pushed again. An item's limit is cleared only
// where the pack's limit has been lifted; new shares reach active items through
// applySettingsToRunningItems, while idle items keep their old values.
void AbstractNetworkConsumersPack::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    if (settings == m_usageSettings) {
        return;
    }
    const NetworkUsageSettings old = m_usageSettings;
    m_usageSettings = settings;
    for (const ItemPtr& item : qAsConst(m_items)) {
        const NetworkUsageSettings current = item->networkUsageSettings();
        NetworkUsageSettings updated = current;
        updated.incomingSpeedLimit
            = clearedIfLifted(updated.incomingSpeedLimit, old.incomingSpeedLimit, settings.incomingSpeedLimit);
        updated.outgoingSpeedLimit
            = clearedIfLifted(updated.outgoingSpeedLimit, old.outgoingSpeedLimit, settings.outgoingSpeedLimit);
        updated.connectionsLimit
            = clearedIfLifted(updated.connectionsLimit, old.connectionsLimit, settings.connectionsLimit);
        updated.perHostConnectionsLimit = clearedIfLifted(
            updated.perHostConnectionsLimit, old.perHostConnectionsLimit, settings.perHostConnectionsLimit);
        if (updated != current) {
            item->setNetworkUsageSettings(updated);
        }
    }
    applySettingsToRunningItems();
}

NetworkUsageSettings AbstractNetworkConsumersPack::networkUsageSettings() const
{
    return m_usageSettings;
}

const QtConnectionsMap& AbstractNetworkConsumersPack::connectionsMap() const
{
    // Aggregated by m_stats from the consumers registered with it.
    return m_stats->connectionsMap();
}

// Only active items, those holding connections, count toward the sum.
qint64 AbstractNetworkConsumersPack::speed(NetworkTrafficDirection direction) const
{
    qint64 sum = 0;
    for (const ItemPtr& item : m_items) {
        if (m_activeIds.contains(item->id())) {
            sum += item->speed(direction);
        }
    }
    return sum;
}

// Set from items' failures in onItemConnectionsMapChangedDelta and updateLastResultIfRequired.
AbstractError AbstractNetworkConsumersPack::lastError() const
{
    return m_lastResult;
}

void AbstractNetworkConsumersPack::clearLastError()
{
    // Items are cleared before the pack; m_lastResultSource is kept.
    for (const ItemPtr& item : qAsConst(m_items)) {
        item->clearLastError();
    }
    m_lastResult = AbstractError();
}

void AbstractNetworkConsumersPack::addItem(AbstractNetworkConsumersPack::ItemPtr item)
{
    addItem(item, false);
}

void AbstractNetworkConsumersPack::removeItem(qint64 id)
{
    removeItem(id, false);
}

// Deferred adds skip sorting and sharing, so both run once and one signal names every added id, in
// input order, with nulls left out.
void AbstractNetworkConsumersPack::addItems(QVector<AbstractNetworkConsumersPack::ItemPtr> items)
{
    QVector<qint64> ids;
    for (const ItemPtr& item : qAsConst(items)) {
        if (item) {
            addItem(item, true);
            ids.append(item->id());
        }
    }
    onItemsVectorChanged();
    emit itemsAdded(ids);
}

// The emitted ids are the ones asked for, including those that were never in the pack.
void AbstractNetworkConsumersPack::removeItems(QVector<qint64> ids)
{
    for (const qint64 id : qAsConst(ids)) {
        removeItem(id, true);
    }
    onItemsVectorChanged();
    emit itemsRemoved(ids);
}

void AbstractNetworkConsumersPack::addItem(const ItemPtr& item, bool deferred)
{
    if (!item) {
        return;
    }
    // Settings are given before the item joins m_items, so it never holds old ones while listed.
    item->setNetworkSettings(m_networkSettings);
    m_items.append(item);
    // Registered after the append; a deferred add leaves m_items unsorted until its batch calls
    // onItemsVectorChanged.
    registerItem(item, true);
    if (!deferred) {
        onItemsVectorChanged();
        emit itemAdded(item->id());
    }
}

void AbstractNetworkConsumersPack::removeItem(qint64 id, bool deferred)
{
    const auto it = findItemIter(id);
    if (it == m_items.end()) {
        return;
    }
    // Held until the step is over: the pack may hold the last reference.
    const ItemPtr item = *it;
    // erase keeps the order, so the search stays valid for further deferred removals in the same
    // batch.
    m_items.erase(it);
    registerItem(item, false);
    if (!deferred) {
        onItemsVectorChanged();
        emit itemRemoved(id);
    }
}

QVector<AbstractNetworkConsumersPack::ItemPtr>::iterator AbstractNetworkConsumersPack::findItemIter(qint64 id)
{
    // lower_bound finds the first id not below the one wanted. Example: with ids 3, 7 and 9,
    // asking for 8 lands on 9, which does not match, so end is returned.
    const auto it = std::lower_bound(
        m_items.begin(), m_items.end(), id, [](const ItemPtr& item, qint64 wanted) { return item->id() < wanted; });
    if (it == m_items.end() || (*it)->id() != id) {
        return m_items.end();
    }
    return it;
}

QVector<AbstractNetworkConsumersPack::ItemPtr>::const_iterator AbstractNetworkConsumersPack::findItem(qint64 id) const
{
    const auto it = std::lower_bound(
        m_items.cbegin(), m_items.cend(), id, [](const ItemPtr& item, qint64 wanted) { return item->id() < wanted; });
    if (it == m_items.cend() || (*it)->id() != id) {
        return m_items.cend();
    }
    return it;
}

void AbstractNetworkConsumersPack::sortItems()
{
    std::sort(m_items.begin(), m_items.end(), [](const ItemPtr& a, const ItemPtr& b) { return a->id() < b->id(); });
}

void AbstractNetworkConsumersPack::updateLastResultIfRequired()
{
    // The result is kept while there is no error or its source is still in the pack. Otherwise the
    // first failing item in id order takes over, or the result is cleared.
    if (m_lastResult.code == 0 || findItem(m_lastResultSource) != m_items.cend()) {
        return;
    }
    for (const ItemPtr& item : qAsConst(m_items)) {
        const AbstractError error = item->lastError();
        if (error.code != 0) {
            m_lastResult = error;
            m_lastResultSource = item->id();
            return;
        }
    }
    m_lastResult = AbstractError();
}

void AbstractNetworkConsumersPack::applySettingsToRunningItems()
{
    if (m_activeIds.isEmpty()) {
        return;
    }
    // Example: incoming limit 1000 gives a threshold of 10. Active speeds of 500, 200 and 5 make
    // busy0 2; with no outgoing traffic busy1 is raised to 1. Incoming becomes 500 each, and a
    // connections limit of 10 becomes 5.
    const qint64 threshold0 = busyThreshold(m_usageSettings.incomingSpeedLimit);
    const qint64 threshold1 = busyThreshold(m_usageSettings.outgoingSpeedLimit);
    int busy0 = 0;
    int busy1 = 0;
    for (const ItemPtr& item : qAsConst(m_items)) {
        if (!m_activeIds.contains(item->id())) {
            continue;
        }
        if (item->speed(NetworkTrafficDirection::Incoming) > threshold0) {
            ++busy0;
        }
        if (item->speed(NetworkTrafficDirection::Outgoing) > threshold1) {
            ++busy1;
        }
    }
    busy0 = std::max(busy0, 1);
    busy1 = std::max(busy1, 1);
    // Connections are split by the larger busy count, since one connection can carry both
    // directions. The per-host limit is never split.
    const int busiest = std::max(busy0, busy1);

    NetworkUsageSettings shared = m_usageSettings;
    // With at most one busy item in each direction, every active item gets the full limits.
    if (busiest > 1) {
        shared.incomingSpeedLimit = divided(shared.incomingSpeedLimit, busy0);
        shared.outgoingSpeedLimit = divided(shared.outgoingSpeedLimit, busy1);
        shared.connectionsLimit = divided(shared.connectionsLimit, busiest);
    }
    // A copy: an item may answer its new limits by changing the pack's items.
    const QVector<ItemPtr> items = m_items;
    for (const ItemPtr& item : items) {
        if (!m_activeIds.contains(item->id())) {
            continue;
        }
        const NetworkUsageSettings current = item->networkUsageSettings();
        const NetworkUsageSettings updated = imposed(current, shared);
        if (updated != current) {
            item->setNetworkUsageSettings(updated);
        }
    }
}

void AbstractNetworkConsumersPack::onItemsVectorChanged()
{
    // Sorting comes first because updateLastResultIfRequired searches with findItem.
    sortItems();
    updateLastResultIfRequired();
    applySettingsToRunningItems();
}

void AbstractNetworkConsumersPack::registerItem(const ItemPtr& item, bool doRegister)
{
    if (!item) {
        return;
    }
    // m_stats follows registration both ways, so connectionsMap covers exactly the listed items.
    m_stats->registerConsumer(item.data(), doRegister);
    if (doRegister) {
        connect(item.data(), &AbstractNetworkConsumer::connectionsMapChangedDelta, this,
            &AbstractNetworkConsumersPack::onItemConnectionsMapChangedDelta);
        // An item that already holds connections when added is active at once, so it shares limits
        // from the start.
        if (!item->connectionsMap().isEmpty()) {
            m_activeIds.insert(item->id());
        }
    } else {
        disconnect(item.data(), nullptr, this, nullptr);
        // Removal also drops it from the active set, so speed and shares stop counting it.
        m_activeIds.remove(item->id());
    }
}

void AbstractNetworkConsumersPack::onItemConnectionsMapChangedDelta(QtConnectionsMap /*delta*/)
{
    // The sender may be something other than a consumer, or a consumer no longer in the pack; such
    // signals are ignored.
    auto* consumer = qobject_cast<AbstractNetworkConsumer*>(sender());
    if (!consumer) {
        return;
    }
    const qint64 id = consumer->id();
    if (findItem(id) == m_items.cend()) {
        return;
    }
    if (!consumer->connectionsMap().isEmpty()) {
        // An item that is already active does not trigger a new share on every delta.
        if (m_activeIds.contains(id)) {
            return;
        }
        m_activeIds.insert(id);
    } else {
        const AbstractError error = consumer->lastError();
        // A failing item becomes the source. A success from the current source also overwrites, so
        // that item's code 0 clears its earlier failure.
        if (error.code != 0 || id == m_lastResultSource) {
            m_lastResult = error;
            m_lastResultSource = id;
        }
        m_activeIds.remove(id);
    }
    // Every change of the active set re-divides the limits among the active items.
    applySettingsToRunningItems();
}
