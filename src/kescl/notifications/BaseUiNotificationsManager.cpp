// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/notifications/BaseUiNotificationsManager.h"

// Both values are kept as given; the event code is not checked against kClicked or kClosed, so any
// int passes through to consumers.
BaseUiNotificationsManager::NotificationEvent::NotificationEvent(uint32_t notificationId, int notificationEvent)
    : id(notificationId)
    , event(notificationEvent)
{
}

BaseUiNotificationsManager::NotificationEvent::~NotificationEvent() = default;

BaseUiNotificationsManager::~BaseUiNotificationsManager() = default;
