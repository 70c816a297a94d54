// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkConsumersStats.h"

#include "corelink/AbstractNetworkConsumer.h"
#include "corelink/CorelinkMetaTypes.h"

AbstractNetworkConsumersStats::AbstractNetworkConsumersStats(QObject* parent)
    : QObject(parent)
{
    // Queued delta signals from consumers on other threads need QtConnectionsMap registered before
    // they can be copied.
    registerCorelinkMetaTypes();
}

const QtConnectionsMap& AbstractNetworkConsumersStats::connectionsMap() const
{
    return m_state;
}

void AbstractNetworkConsumersStats::registerConsumer(AbstractNetworkConsumer* consumer, bool doRegister)
{
    if (!consumer) {
        return;
    }
    if (doRegister) {
        connect(consumer, &AbstractNetworkConsumer::connectionsMapChangedDelta, this,
            &AbstractNetworkConsumersStats::onConsumerConnectionsMapChangedDelta);
    } else {
        // Drops every connection from this consumer to this object, not only the delta slot.
        disconnect(consumer, nullptr, this, nullptr);
    }
    const QtConnectionsMap current = consumer->connectionsMap();
    // A consumer with no connections changes nothing, so no merge is done and no empty delta is
    // sent.
    if (current.isEmpty()) {
        return;
    }
    mergeConnectionsMap(m_state, current, doRegister);
    // Listeners get the same change as m_state: the map itself on joining, its negation on
    // leaving.
    emit connectionsMapChangedDelta(doRegister ? current : negatedConnectionsMap(current));
}

void AbstractNetworkConsumersStats::onConsumerConnectionsMapChangedDelta(QtConnectionsMap delta)
{
    // Deltas already carry their sign, so they are merged as additions.
    mergeConnectionsMap(m_state, delta, true);
    emit connectionsMapChangedDelta(delta);
}
