// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/AbstractStateTracker.h"

#include <QTimer>

AbstractStateTracker::AbstractStateTracker(QObject* parent)
    : QObject(parent)
{
    // Queued, so the first value comes from the finished object once the event loop runs.
    QMetaObject::invokeMethod(this, "refresh", Qt::QueuedConnection);
}

AbstractStateTracker::~AbstractStateTracker() = default;

bool AbstractStateTracker::isActive(bool refreshFirst)
{
    if (refreshFirst) {
        recompute();
    }
    return m_state;
}

void AbstractStateTracker::refresh()
{
    recompute();
}

void AbstractStateTracker::setState(bool isActive)
{
    if (isActive == m_state) {
        return;
    }
    m_state = isActive;
    emit stateChanged(isActive);
}

void AbstractStateTracker::startPolling(int intervalMs)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &AbstractStateTracker::recompute);
    timer->start(intervalMs);
}
