// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppUiNotificationsHandleManager.h"

CcAppUiNotificationsHandleManager::CcAppUiNotificationsHandleManager(QObject* parent)
    : QObject(parent)
{
}

CcAppUiNotificationsHandleManager::~CcAppUiNotificationsHandleManager() = default;

// The notification itself is ignored. Only the event number travels on, cast straight to
// UiNotificationEvent, so it keeps its value.
void CcAppUiNotificationsHandleManager::onNotificationEvent(const BaseAppUiNotificationInfo&, int event)
{
    emit notificationEvent(static_cast<UiNotificationEvent>(event));
}
