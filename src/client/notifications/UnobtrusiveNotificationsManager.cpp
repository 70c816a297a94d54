// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/UnobtrusiveNotificationsManager.h"

#include <QTimer>

#include "kescl/SystemClock.h"

namespace
{
// The periodic refresh notices the end of the quiet period and of the user-action window, which no
// event reports.
constexpr int kRefreshPeriodMs = 10000;
// The user counts as busy for 3 seconds after the last onUserPerformingActions.
constexpr qint64 kUserActionWindowSeconds = 3;
// The start, the last wake, the end of the last blocker and the last notification must each lie at
// least this many seconds back.
constexpr qint64 kQuietPeriodSeconds = 600;
} // namespace

UnobtrusiveNotificationsManager::UnobtrusiveNotificationsManager()
    : UnobtrusiveNotificationsManager(std::make_shared<SystemClock>())
{
}

UnobtrusiveNotificationsManager::UnobtrusiveNotificationsManager(std::shared_ptr<AbstractClock> clock)
    : m_clock(std::move(clock))
{
    // Because the start time is now, quiet cannot be reported for the first 600 seconds; the other
    // times start at 0 and do not hold it back.
    m_startTime = now();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &UnobtrusiveNotificationsManager::refresh);
    timer->start(kRefreshPeriodMs);
    // The first evaluation is queued, so it runs once the event loop does, after construction has
    // finished.
    QMetaObject::invokeMethod(this, "refresh", Qt::QueuedConnection);
}

UnobtrusiveNotificationsManager::~UnobtrusiveNotificationsManager() = default;

bool UnobtrusiveNotificationsManager::isUnobtrusive() const
{
    return m_unobtrusive;
}

void UnobtrusiveNotificationsManager::onNotificationShown()
{
    m_lastNotificationTime = now();
    refresh();
}

void UnobtrusiveNotificationsManager::onAppActiveStateChanged(bool isActive)
{
    if (isActive == m_appActive) {
        return;
    }
    m_appActive = isActive;
    refresh();
}

void UnobtrusiveNotificationsManager::onFullScreenModeChanged(bool isFullScreen)
{
    onBlockerChanged(m_fullScreen, isFullScreen);
}

void UnobtrusiveNotificationsManager::onOsJustAwaken(bool justAwaken)
{
    // Only the moment of waking matters; a false report changes nothing.
    if (!justAwaken) {
        return;
    }
    m_lastWakeTime = now();
    refresh();
}

void UnobtrusiveNotificationsManager::onUserAwayChanged(bool isAway)
{
    onBlockerChanged(m_userAway, isAway);
}

void UnobtrusiveNotificationsManager::onUserPerformingActions()
{
    m_lastUserActionTime = now();
    // Once ready, a busy user only keeps it so; the periodic refresh notices when that ends.
    if (!m_unobtrusive) {
        refresh();
    }
}

void UnobtrusiveNotificationsManager::refresh()
{
    const qint64 current = now();
    // Example with no blockers: last action at 1000, refresh at 1002 gives 2 <= 3 and the quiet
    // test runs; at 1004 the gap is 4 and false is published.
    if (m_blockers == 0 && current - m_lastUserActionTime <= kUserActionWindowSeconds) {
        // Example: started at 1000, a refresh at 1599 is 599 seconds in and not quiet; at 1600 it
        // is, if the other three times are far enough back too.
        const bool quiet = current - m_startTime >= kQuietPeriodSeconds
            && current - m_lastWakeTime >= kQuietPeriodSeconds && current - m_blockersClearedTime >= kQuietPeriodSeconds
            && current - m_lastNotificationTime >= kQuietPeriodSeconds;
        publish(quiet);
        return;
    }
    publish(false);
}

void UnobtrusiveNotificationsManager::onBlockerChanged(bool& blocker, bool isOn)
{
    // The counter moves only on a real change, so it stays between 0 and the number of blocker
    // flags, two.
    if (isOn == blocker) {
        return;
    }
    blocker = isOn;
    m_blockers += isOn ? 1 : -1;
    if (m_blockers == 0) {
        // The end of the last blocker starts a new quiet period.
        m_blockersClearedTime = now();
    }
    refresh();
}

void UnobtrusiveNotificationsManager::publish(bool unobtrusive)
{
    // unobtrusiveChanged is emitted only when the value really changes.
    if (unobtrusive == m_unobtrusive) {
        return;
    }
    m_unobtrusive = unobtrusive;
    emit unobtrusiveChanged(unobtrusive);
}

qint64 UnobtrusiveNotificationsManager::now() const
{
    return m_clock->currentSecsSinceEpoch();
}
