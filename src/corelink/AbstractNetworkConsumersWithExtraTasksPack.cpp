// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkConsumersWithExtraTasksPack.h"

AbstractNetworkConsumersWithExtraTasksPack::AbstractNetworkConsumersWithExtraTasksPack(QObject* parent)
    : AbstractNetworkConsumerWithExtraTasks(parent)
{
    // Registered under the spelled-out names the slots use, so addItem and addItems can be invoked
    // by name or queued from another thread with these argument types.
    qRegisterMetaType<ItemPtr>("AbstractNetworkConsumersWithExtraTasksPack::ItemPtr");
    qRegisterMetaType<QVector<ItemPtr>>("QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr>");
    using Pack = AbstractNetworkConsumersPack;
    using Self = AbstractNetworkConsumersWithExtraTasksPack;
    // Signal-to-signal connections: the inner pack's delta and item changes are re-emitted as this
    // object's own, with the same arguments.
    connect(&m_pack, &Pack::connectionsMapChangedDelta, this, &Self::connectionsMapChangedDelta);
    connect(&m_pack, &Pack::itemAdded, this, &Self::itemAdded);
    connect(&m_pack, &Pack::itemsAdded, this, &Self::itemsAdded);
    connect(&m_pack, &Pack::itemRemoved, this, &Self::itemRemoved);
    connect(&m_pack, &Pack::itemsRemoved, this, &Self::itemsRemoved);
}

AbstractNetworkConsumersWithExtraTasksPack::~AbstractNetworkConsumersWithExtraTasksPack()
{
    // Items may outlive the pack: their running reports must not reach it while it is half gone.
    for (const AbstractNetworkConsumersPack::ItemPtr& item : m_pack.items()) {
        disconnect(item.data(), nullptr, this, nullptr);
    }
    // m_pack is a member and is destroyed after this body, so its forwarding connections are cut
    // here first.
    disconnect(&m_pack, nullptr, this, nullptr);
}

AbstractNetworkConsumersWithExtraTasksPack::ItemPtr AbstractNetworkConsumersWithExtraTasksPack::item(qint64 id) const
{
    // A static cast: only this class's add slots fill the private m_pack, always with the derived
    // type, so the cast holds; an absent id gives null.
    return qSharedPointerCast<AbstractNetworkConsumerWithExtraTasks>(m_pack.item(id));
}

QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr> AbstractNetworkConsumersWithExtraTasksPack::items() const
{
    QVector<ItemPtr> result;
    const QVector<AbstractNetworkConsumersPack::ItemPtr> inner = m_pack.items();
    result.reserve(inner.size());
    for (const AbstractNetworkConsumersPack::ItemPtr& item : inner) {
        result.append(qSharedPointerCast<AbstractNetworkConsumerWithExtraTasks>(item));
    }
    return result;
}

QVector<qint64> AbstractNetworkConsumersWithExtraTasksPack::itemsIds() const
{
    return m_pack.itemsIds();
}

int AbstractNetworkConsumersWithExtraTasksPack::size() const
{
    return m_pack.size();
}

bool AbstractNetworkConsumersWithExtraTasksPack::empty() const
{
    return m_pack.empty();
}

QSet<qint64> AbstractNetworkConsumersWithExtraTasksPack::runningItemsIds() const
{
    return m_running;
}

qint64 AbstractNetworkConsumersWithExtraTasksPack::id() const
{
    return 0;
}

void AbstractNetworkConsumersWithExtraTasksPack::setNetworkSettings(const AbstractNetworkConsumerSettings& settings)
{
    m_pack.setNetworkSettings(settings);
}

AbstractNetworkConsumerSettings AbstractNetworkConsumersWithExtraTasksPack::networkSettings() const
{
    return m_pack.networkSettings();
}

void AbstractNetworkConsumersWithExtraTasksPack::setNetworkUsageSettings(const NetworkUsageSettings& settings)
{
    m_pack.setNetworkUsageSettings(settings);
}

NetworkUsageSettings AbstractNetworkConsumersWithExtraTasksPack::networkUsageSettings() const
{
    return m_pack.networkUsageSettings();
}

const QtConnectionsMap& AbstractNetworkConsumersWithExtraTasksPack::connectionsMap() const
{
    return m_pack.connectionsMap();
}

qint64 AbstractNetworkConsumersWithExtraTasksPack::speed(NetworkTrafficDirection direction) const
{
    return m_pack.speed(direction);
}

AbstractError AbstractNetworkConsumersWithExtraTasksPack::lastError() const
{
    return m_pack.lastError();
}

void AbstractNetworkConsumersWithExtraTasksPack::clearLastError()
{
    m_pack.clearLastError();
}

bool AbstractNetworkConsumersWithExtraTasksPack::isRunning() const
{
    return !m_running.isEmpty();
}

void AbstractNetworkConsumersWithExtraTasksPack::addItem(AbstractNetworkConsumersWithExtraTasksPack::ItemPtr item)
{
    if (!item) {
        return;
    }
    // Registering first records an item that already runs in m_running before the pack holds it;
    // no running signal is sent here.
    registerItem(item, true);
    m_pack.addItem(item);
}

void AbstractNetworkConsumersWithExtraTasksPack::removeItem(qint64 id)
{
    // Worked case: one item, id 7, running; removing it takes m_running from {7} to empty, so
    // wasRunning true against false emits running(false) once.
    const bool wasRunning = isRunning();
    // Must come before the pack drops the item, since forgetItem finds the item through m_pack and
    // would otherwise find nothing to disconnect.
    forgetItem(id);
    m_pack.removeItem(id);
    if (isRunning() != wasRunning) {
        emit running(isRunning());
    }
}

void AbstractNetworkConsumersWithExtraTasksPack::addItems(
    QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr> items)
{
    QVector<AbstractNetworkConsumersPack::ItemPtr> inner;
    inner.reserve(items.size());
    // Null entries are skipped, so the pack never receives them; qAsConst keeps the by-value
    // vector from detaching.
    for (const ItemPtr& item : qAsConst(items)) {
        if (item) {
            registerItem(item, true);
            inner.append(item);
        }
    }
    m_pack.addItems(inner);
}

void AbstractNetworkConsumersWithExtraTasksPack::removeItems(QVector<qint64> ids)
{
    const bool wasRunning = isRunning();
    // Each id is forgotten first, and forgetItem ignores ids not in the pack; the running state is
    // announced at most once for the whole batch.
    for (const qint64 id : qAsConst(ids)) {
        forgetItem(id);
    }
    m_pack.removeItems(ids);
    if (isRunning() != wasRunning) {
        emit running(isRunning());
    }
}

void AbstractNetworkConsumersWithExtraTasksPack::onItemRunning(bool isRunning)
{
    // Only a signal from an AbstractNetworkConsumerWithExtraTasks gets past this; a direct call
    // has no such sender.
    auto* consumer = qobject_cast<AbstractNetworkConsumerWithExtraTasks*>(sender());
    if (!consumer) {
        return;
    }
    const qint64 id = consumer->id();
    // Drops a report from an object that is no longer, or never was, the item under its id, such
    // as one queued before the item was removed.
    if (m_pack.item(id).data() != consumer) {
        return;
    }
    // The pack's own running state changes only on a transition, so a repeated report of an item
    // never announces a start or an end twice.
    if (isRunning) {
        // With {3} running, item 5 reporting true gives {3, 5} and only itemRunning(5, true), as
        // wasIdle is false.
        const bool wasIdle = m_running.isEmpty();
        m_running.insert(id);
        if (wasIdle) {
            emit running(true);
        }
        emit itemRunning(id, true);
    } else {
        // QSet::remove tells whether the id was counted; an uncounted item reporting false still
        // gets itemRunning but cannot end the pack's run.
        const bool wasRunning = m_running.remove(id);
        emit itemRunning(id, false);
        if (wasRunning && m_running.isEmpty()) {
            emit running(false);
        }
    }
}

void AbstractNetworkConsumersWithExtraTasksPack::registerItem(
    AbstractNetworkConsumersWithExtraTasksPack::ItemPtr item, bool doRegister)
{
    if (!item) {
        return;
    }
    if (doRegister) {
        connect(item.data(), &AbstractNetworkConsumerWithExtraTasks::running, this,
            &AbstractNetworkConsumersWithExtraTasksPack::onItemRunning);
        // An item that already runs is counted silently; the running signal only follows later
        // changes.
        if (item->isRunning()) {
            m_running.insert(item->id());
        }
    } else {
        // Cuts every connection from the item to the pack, not only the running one.
        disconnect(item.data(), nullptr, this, nullptr);
        m_running.remove(item->id());
    }
}

bool AbstractNetworkConsumersWithExtraTasksPack::forgetItem(qint64 id)
{
    const ItemPtr existing = item(id);
    if (!existing) {
        return false;
    }
    registerItem(existing, false);
    return true;
}
