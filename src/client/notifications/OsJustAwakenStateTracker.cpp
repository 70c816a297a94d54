// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/OsJustAwakenStateTracker.h"

#include <limits>

#include <QTimer>

#include "platform/AbstractSystemResumeNotifier.h"

OsJustAwakenStateTracker::OsJustAwakenStateTracker(unsigned periodSeconds, QObject* parent)
    : OsJustAwakenStateTracker(periodSeconds, AbstractSystemResumeNotifier::create(), parent)
{
}

// With a null notifier nothing is connected, and the state only turns on through a direct
// onOsAwaken call.
OsJustAwakenStateTracker::OsJustAwakenStateTracker(
    unsigned periodSeconds, std::unique_ptr<AbstractSystemResumeNotifier> notifier, QObject* parent)
    : AbstractStateTracker(parent)
    , m_periodSeconds(periodSeconds)
    , m_notifier(std::move(notifier))
    , m_timer(new QTimer(this))
{
    // Single-shot, so each period ends once. Restarting it from onOsAwaken moves the end back for
    // a resume within the period.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &OsJustAwakenStateTracker::onTimerTimeout);
    if (m_notifier) {
        connect(m_notifier.get(), &AbstractSystemResumeNotifier::resumed, this, &OsJustAwakenStateTracker::onOsAwaken);
    }
}

OsJustAwakenStateTracker::~OsJustAwakenStateTracker()
{
    // Cuts this tracker's connections to the notifier before m_notifier is destroyed with the
    // members.
    if (m_notifier) {
        disconnect(m_notifier.get(), nullptr, this, nullptr);
    }
}

void OsJustAwakenStateTracker::onOsAwaken()
{
    setState(true);
    // The period is capped so the milliseconds fit an int: 300 gives 300000 ms, while 3000000 is
    // cut to 2147483 s, or 2147483000 ms. A period of 0 ends on the next timer pass.
    constexpr unsigned maxSeconds = static_cast<unsigned>(std::numeric_limits<int>::max() / 1000);
    m_timer->start(static_cast<int>(qMin(m_periodSeconds, maxSeconds)) * 1000);
}

void OsJustAwakenStateTracker::onTimerTimeout()
{
    // Only the single-shot timer clears the state, so it stays on for the whole period.
    setState(false);
}

void OsJustAwakenStateTracker::recompute()
{
    // Only a resume and the end of the period change this state.
}
