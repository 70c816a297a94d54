// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/NotificationEventRecorder.h"

#include "kescl/notifications/BaseUiNotificationsManager.h"

// Can be called on whatever thread raises the event, so the lock guards the list against the test
// thread reading it at the same time.
void NotificationEventRecorder::onVaEventObject(kesRaisesVaEvents* /*source*/, const kesVaEvent& event)
{
    // A dynamic_cast, not a static one, so an event object of another class is counted as
    // unrecognised instead of being read as a notification.
    const auto* notification = dynamic_cast<const BaseUiNotificationsManager::NotificationEvent*>(&event);
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (notification) {
        m_events.emplace_back(notification->id, notification->event);
    } else {
        ++m_unrecognised;
    }
}

std::vector<NotificationEventRecorder::Event> NotificationEventRecorder::events() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can compare it while events keep
    // arriving.
    return m_events;
}

int NotificationEventRecorder::unrecognised() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_unrecognised;
}
