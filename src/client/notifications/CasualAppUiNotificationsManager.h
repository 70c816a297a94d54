// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "client/notifications/BaseAppUiNotificationsManager.h"
#include "kescl/events/kesConsumesVaEvents.h"

class BaseAppUiNotificationsHandleManager;
class BaseAppUiNotificationsInfoViewInfoManager;
class BaseUiNotificationsManager;

/**
 * Shows application notifications through a back-end, remembers each under the back-end's id until
 * its first event and hands that event with the notification to the handle manager. Events may come
 * on any thread; the map is guarded, and nothing else runs under its lock.
 */
class CasualAppUiNotificationsManager : public BaseAppUiNotificationsManager, public kesConsumesVaEvents
{
public:
    CasualAppUiNotificationsManager(std::shared_ptr<BaseUiNotificationsManager> backEnd,
        std::shared_ptr<BaseAppUiNotificationsInfoViewInfoManager> viewInfoManager,
        std::shared_ptr<BaseAppUiNotificationsHandleManager> handleManager);
    CasualAppUiNotificationsManager(const CasualAppUiNotificationsManager&) = delete;
    CasualAppUiNotificationsManager& operator=(const CasualAppUiNotificationsManager&) = delete;
    ~CasualAppUiNotificationsManager() override;

    void push(std::unique_ptr<BaseAppUiNotificationInfo> info) override;
    void onMainWindowStateChanged(bool isActive) override;
    bool hasNotifications() const override;

    void onVaEventObject(kesRaisesVaEvents* source, const kesVaEvent& event) override;

private:
    std::shared_ptr<BaseUiNotificationsManager> m_backEnd;
    std::shared_ptr<BaseAppUiNotificationsInfoViewInfoManager> m_viewInfoManager;
    std::shared_ptr<BaseAppUiNotificationsHandleManager> m_handleManager;
    std::map<uint32_t, std::unique_ptr<BaseAppUiNotificationInfo>> m_shown;
    mutable std::mutex m_mutex;
};
