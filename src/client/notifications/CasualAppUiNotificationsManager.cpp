// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CasualAppUiNotificationsManager.h"

#include "client/notifications/BaseAppUiNotificationInfo.h"
#include "client/notifications/BaseAppUiNotificationsHandleManager.h"
#include "client/notifications/BaseAppUiNotificationsInfoViewInfoManager.h"
#include "kescl/notifications/BaseUiNotificationsManager.h"
#include "kescl/notifications/UiNotificationViewInfo.h"

CasualAppUiNotificationsManager::CasualAppUiNotificationsManager(std::shared_ptr<BaseUiNotificationsManager> backEnd,
    std::shared_ptr<BaseAppUiNotificationsInfoViewInfoManager> viewInfoManager,
    std::shared_ptr<BaseAppUiNotificationsHandleManager> handleManager)
    : m_backEnd(std::move(backEnd))
    , m_viewInfoManager(std::move(viewInfoManager))
    , m_handleManager(std::move(handleManager))
{
    m_backEnd->addVaEventsConsumer(this);
}

CasualAppUiNotificationsManager::~CasualAppUiNotificationsManager()
{
    // Waits for a running dispatch, so no event reaches this object once it is going.
    m_backEnd->removeVaEventsConsumer(this);
}

void CasualAppUiNotificationsManager::push(std::unique_ptr<BaseAppUiNotificationInfo> info)
{
    if (!info || !m_viewInfoManager) {
        return;
    }
    const std::unique_ptr<UiNotificationViewInfo> viewInfo = m_viewInfoManager->makeViewInfo(*info);
    if (!viewInfo) {
        return;
    }
    const uint32_t id = m_backEnd->newNotificationId();
    std::unique_ptr<BaseAppUiNotificationInfo> replaced;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::unique_ptr<BaseAppUiNotificationInfo>& entry = m_shown[id];
        replaced = std::move(entry);
        entry = std::move(info);
    }
    m_backEnd->showNotification(id, *viewInfo);
}

void CasualAppUiNotificationsManager::onMainWindowStateChanged(bool isActive)
{
    m_backEnd->onMainWindowStateChanged(isActive);
}

bool CasualAppUiNotificationsManager::hasNotifications() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return !m_shown.empty();
}

void CasualAppUiNotificationsManager::onVaEventObject(kesRaisesVaEvents*, const kesVaEvent& event)
{
    const auto* notificationEvent = dynamic_cast<const BaseUiNotificationsManager::NotificationEvent*>(&event);
    if (!notificationEvent) {
        return;
    }
    // The entry leaves the map under the lock, so a second event for the same id, on this thread
    // or another, finds nothing and cannot free the notification while it is being handled.
    std::unique_ptr<BaseAppUiNotificationInfo> info;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_shown.find(notificationEvent->id);
        if (it == m_shown.end()) {
            return;
        }
        info = std::move(it->second);
        m_shown.erase(it);
    }
    if (m_handleManager) {
        m_handleManager->onNotificationEvent(*info, notificationEvent->event);
    }
}
