// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include "corelink/AbstractNetworkConsumerWithExtraTasks.h"
#include "corelink/AbstractNetworkConsumersPack.h"
#include "corelink/CorelinkExport.h"

/**
 * A pack of consumers that report whether they run: running while any item runs, with the
 * running state of each item announced. Wraps a plain pack for everything else. One thread.
 */
class CORELINK_EXPORT AbstractNetworkConsumersWithExtraTasksPack : public AbstractNetworkConsumerWithExtraTasks
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkConsumersWithExtraTasksPack)

public:
    using ItemPtr = QSharedPointer<AbstractNetworkConsumerWithExtraTasks>;

    explicit AbstractNetworkConsumersWithExtraTasksPack(QObject* parent = nullptr);
    ~AbstractNetworkConsumersWithExtraTasksPack() override;

    /** Null when absent. */
    ItemPtr item(qint64 id) const;
    QVector<ItemPtr> items() const;
    QVector<qint64> itemsIds() const;
    int size() const;
    bool empty() const;
    QSet<qint64> runningItemsIds() const;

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

signals:
    void itemAdded(qint64 id);
    void itemRemoved(qint64 id);
    void itemsAdded(QVector<qint64> ids);
    void itemsRemoved(QVector<qint64> ids);
    void itemRunning(qint64 id, bool running);

public slots:
    void addItem(AbstractNetworkConsumersWithExtraTasksPack::ItemPtr item);
    void removeItem(qint64 id);
    void addItems(QVector<AbstractNetworkConsumersWithExtraTasksPack::ItemPtr> items);
    void removeItems(QVector<qint64> ids);

protected slots:
    void onItemRunning(bool isRunning);
    /** Follows the item's running state, or stops following it; announces nothing. */
    void registerItem(AbstractNetworkConsumersWithExtraTasksPack::ItemPtr item, bool doRegister);

private:
    /** Stops following the item's running state before it leaves; false when it is no item. */
    bool forgetItem(qint64 id);

    AbstractNetworkConsumersPack m_pack;
    QSet<qint64> m_running;
};
