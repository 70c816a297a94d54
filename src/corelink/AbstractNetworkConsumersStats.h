// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

#include "corelink/CorelinkExport.h"
#include "corelink/QtConnectionsMap.h"

class AbstractNetworkConsumer;

/**
 * The merged connection counts of the consumers registered with it, kept up to date from their
 * deltas. Lives on the thread that made it; deltas from other threads arrive queued.
 */
class CORELINK_EXPORT AbstractNetworkConsumersStats : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkConsumersStats)

public:
    explicit AbstractNetworkConsumersStats(QObject* parent = nullptr);

    const QtConnectionsMap& connectionsMap() const;
    /** Adds the consumer's connections and follows its deltas, or takes them out and stops. */
    void registerConsumer(AbstractNetworkConsumer* consumer, bool doRegister);

signals:
    void connectionsMapChangedDelta(QtConnectionsMap delta);

protected slots:
    void onConsumerConnectionsMapChangedDelta(QtConnectionsMap delta);

private:
    QtConnectionsMap m_state;
};
