// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include "corelink/AbstractNetworkConsumer.h"
#include "corelink/CorelinkExport.h"

class AbstractNetworkConsumersStats;

/**
 * A group of network consumers that is itself a consumer: items sorted by id, the merged
 * connections of its items, the last error of an item that let go of its connections, and its
 * limits shared among the items that are busy. Lives on one thread; item signals may arrive queued.
 */
class CORELINK_EXPORT AbstractNetworkConsumersPack : public AbstractNetworkConsumer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkConsumersPack)

public:
    using ItemPtr = QSharedPointer<AbstractNetworkConsumer>;

    explicit AbstractNetworkConsumersPack(QObject* parent = nullptr);
    ~AbstractNetworkConsumersPack() override;

    /** Null when absent. */
    ItemPtr item(qint64 id) const;
    QVector<ItemPtr> items() const;
    /** In item order. */
    QVector<qint64> itemsIds() const;
    int size() const;
    bool empty() const;

    qint64 id() const override;
    void setNetworkSettings(const AbstractNetworkConsumerSettings& settings) override;
    AbstractNetworkConsumerSettings networkSettings() const override;
    void setNetworkUsageSettings(const NetworkUsageSettings& settings) override;
    NetworkUsageSettings networkUsageSettings() const override;
    const QtConnectionsMap& connectionsMap() const override;
    /** The sum over the items that hold connections. */
    qint64 speed(NetworkTrafficDirection direction) const override;
    AbstractError lastError() const override;
    void clearLastError() override;

signals:
    void itemAdded(qint64 id);
    void itemRemoved(qint64 id);
    void itemsAdded(QVector<qint64> ids);
    void itemsRemoved(QVector<qint64> ids);

public slots:
    void addItem(AbstractNetworkConsumersPack::ItemPtr item);
    void removeItem(qint64 id);
    void addItems(QVector<AbstractNetworkConsumersPack::ItemPtr> items);
    void removeItems(QVector<qint64> ids);

protected:
    void addItem(const ItemPtr& item, bool deferred);
    void removeItem(qint64 id, bool deferred);
    QVector<ItemPtr>::iterator findItemIter(qint64 id);
    void sortItems();
    /** Adopts the next item's error once the item the last result came from has left. */
    void updateLastResultIfRequired();
    /** Shares the pack's limits among the items that hold connections. */
    void applySettingsToRunningItems();
    /** For subclasses that edit the items themselves: sort, last result, limits. */
    void onItemsVectorChanged();
    /** Follows the item's connections (statistics, active set), or stops following them. */
    void registerItem(const ItemPtr& item, bool doRegister);

protected slots:
    void onItemConnectionsMapChangedDelta(QtConnectionsMap delta);

private:
    QVector<ItemPtr>::const_iterator findItem(qint64 id) const;

    QVector<ItemPtr> m_items;
    AbstractNetworkConsumerSettings m_networkSettings;
    NetworkUsageSettings m_usageSettings;
    AbstractNetworkConsumersStats* m_stats = nullptr;
    QSet<qint64> m_activeIds;
    AbstractError m_lastResult;
    qint64 m_lastResultSource = 0;
};
