// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeUiNotificationsManager.h"

uint32_t FakeUiNotificationsManager::newNotificationId()
{
    // Post-increment on the atomic hands out 1, 2, 3 and so on, each once, even when called from
    // several threads.
    return m_nextId++;
}

void FakeUiNotificationsManager::showNotification(uint32_t id, const UiNotificationViewInfo& info)
{
    shown.push_back({id, info});
}

void FakeUiNotificationsManager::onMainWindowStateChanged(bool isActive)
{
    mainWindowStates.push_back(isActive);
}

void FakeUiNotificationsManager::report(uint32_t id, int event)
{
    // Builds the event from the id and event code, then raises it as if the notification's view
    // had reported it.
    raise(NotificationEvent(id, event));
}
