// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "kescl/events/kesConsumesVaEvents.h"
#include "kescl/notifications/BaseUiNotificationsManager.h"

class ToastEventsToken;
class ToastNotifierDBus;

/**
 * The toast notification back-end: shows each notification as a toast of the desktop's
 * notification server under its application id and raises one NotificationEvent for it, on the
 * notifier's thread. Owned by the host, which deletes it through BaseUiNotificationsManager.
 */
class WinToastsNotificationsManager : public BaseUiNotificationsManager, public kesConsumesVaEvents
{
public:
    explicit WinToastsNotificationsManager(const std::wstring& appId);
    /** Closes the events token and stops the notifier: no event reaches this object afterwards. */
    ~WinToastsNotificationsManager() override;
    WinToastsNotificationsManager(const WinToastsNotificationsManager&) = delete;
    WinToastsNotificationsManager& operator=(const WinToastsNotificationsManager&) = delete;

    const std::wstring& appId() const;

    std::uint32_t newNotificationId() override;
    void showNotification(std::uint32_t id, const UiNotificationViewInfo& info) override;
    void onMainWindowStateChanged(bool isActive) override;

    void onVaEventArgs(kesRaisesVaEvents* source, int type, va_list args) override;
    void onVaEventObject(kesRaisesVaEvents* source, const kesVaEvent& event) override;

private:
    ToastNotifierDBus& notifier();

    const std::wstring m_appId;
    std::atomic<std::uint32_t> m_nextId {1};
    const std::shared_ptr<ToastEventsToken> m_token;
    std::mutex m_notifierMutex;
    std::unique_ptr<ToastNotifierDBus> m_notifier;
};
