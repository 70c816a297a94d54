// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/UserAwayStateTracker.h"

#include "platform/AbstractUserIdleTime.h"

namespace
{
constexpr int kPollIntervalMs = 1000;
constexpr quint32 kActivityThresholdMs = 1500;
} // namespace

UserAwayStateTracker::UserAwayStateTracker(unsigned thresholdSeconds, QObject* parent)
    : UserAwayStateTracker(thresholdSeconds, AbstractUserIdleTime::create(), parent)
{
}

UserAwayStateTracker::UserAwayStateTracker(
    unsigned thresholdSeconds, std::unique_ptr<AbstractUserIdleTime> probe, QObject* parent)
    : AbstractStateTracker(parent)
    , m_thresholdSeconds(thresholdSeconds)
    , m_probe(std::move(probe))
{
    startPolling(kPollIntervalMs);
}

UserAwayStateTracker::~UserAwayStateTracker() = default;

void UserAwayStateTracker::recompute()
{
    // An idle time that cannot be read counts as input right now: better a notification held
    // back than one shown to an empty room on a guess.
    const quint32 idleMs = m_probe ? m_probe->idleMilliseconds().value_or(0) : 0;
    setState(idleMs / 1000 > m_thresholdSeconds);
    if (idleMs < kActivityThresholdMs) {
        emit userPerformingActions();
    }
}
