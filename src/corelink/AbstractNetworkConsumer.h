// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

#include "corelink/AbstractError.h"
#include "corelink/AbstractNetworkConsumerSettings.h"
#include "corelink/CorelinkExport.h"
#include "corelink/NetworkTrafficDirection.h"
#include "corelink/NetworkUsageSettings.h"
#include "corelink/QtConnectionsMap.h"

/**
 * Anything that uses the network: it reports the connections it holds as deltas and its progress,
 * takes settings and limits and keeps its last result. Lives on the thread that made it.
 */
class CORELINK_EXPORT AbstractNetworkConsumer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractNetworkConsumer)

public:
    explicit AbstractNetworkConsumer(QObject* parent = nullptr);

    virtual qint64 id() const = 0;
    virtual void setNetworkSettings(const AbstractNetworkConsumerSettings& settings) = 0;
    virtual AbstractNetworkConsumerSettings networkSettings() const = 0;
    virtual void setNetworkUsageSettings(const NetworkUsageSettings& settings) = 0;
    virtual NetworkUsageSettings networkUsageSettings() const = 0;
    /** The connections held now; empty when none. */
    virtual const QtConnectionsMap& connectionsMap() const = 0;
    /** The current speed in one direction, bytes per second. */
    virtual qint64 speed(NetworkTrafficDirection direction) const = 0;
    virtual AbstractError lastError() const = 0;
    virtual void clearLastError() = 0;

signals:
    void connectionsMapChangedDelta(QtConnectionsMap delta);
    /** total is -1 while unknown. */
    void progressChanged(qint64 done, qint64 total);
};
