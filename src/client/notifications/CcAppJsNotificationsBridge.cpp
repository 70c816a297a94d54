// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppJsNotificationsBridge.h"

#include "client/notifications/CcAppJsNotificationInfo.h"
#include "client/notifications/CcAppNotificationsHub.h"
#include "client/notifications/CcAppNotificationsModule.h"
#include "client/notifications/CcAppUiNotificationsHandleManager.h"
#include "client/notifications/UiNotificationEvent.h"
#include "client/notifications/UnobtrusiveNotificationsManager.h"

// The hub is copied once. A bridge made before the module's init keeps a null hub, so every
// showJsNotification on it does nothing.
CcAppJsNotificationsBridge::CcAppJsNotificationsBridge(const CcAppNotificationsModule& module, QObject* parent)
    : AbstractCcAppJsNotifications(parent)
    , m_hub(module.notificationsHub())
{
    // Connected signal to signal, so each unobtrusiveChanged is sent on as this object's
    // readyToShowChanged.
    if (const auto readiness = module.unobtrusiveNotificationsManager()) {
        connect(readiness.data(), &UnobtrusiveNotificationsManager::unobtrusiveChanged, this,
            &AbstractCcAppJsNotifications::readyToShowChanged);
    }
    // The event goes back to an int with the value the back-end reported to the handle manager, so
    // 1 still means closed without a click.
    if (const auto handleManager = module.notificationsHandleManager()) {
        // Events come on the back-end's threads; they reach the page from the main thread.
        connect(handleManager.get(), &CcAppUiNotificationsHandleManager::notificationEvent, this,
            [this](UiNotificationEvent event) { emit notificationEvent(static_cast<int>(event)); });
    }
}

CcAppJsNotificationsBridge::~CcAppJsNotificationsBridge() = default;

void CcAppJsNotificationsBridge::showJsNotification(const QString& title, const QString& text)
{
    if (m_hub) {
        // The hub copies the request to the main thread itself when this runs elsewhere.
        m_hub->show(CcAppJsNotificationInfo(title, text));
    }
}
