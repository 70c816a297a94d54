// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <vector>

#include "kescl/notifications/BaseUiNotificationsManager.h"
#include "kescl/notifications/UiNotificationViewInfo.h"

/** A notification back-end that records what it is asked to show; the test raises its events. */
class FakeUiNotificationsManager : public BaseUiNotificationsManager
{
public:
    struct Shown
    {
        uint32_t id = 0;
        UiNotificationViewInfo info;
    };

    uint32_t newNotificationId() override;
    void showNotification(uint32_t id, const UiNotificationViewInfo& info) override;
    void onMainWindowStateChanged(bool isActive) override;

    /** Raises the event of notification id to the consumers, on the calling thread. */
    void report(uint32_t id, int event);

    std::vector<Shown> shown;
    std::vector<bool> mainWindowStates;

private:
    std::atomic<uint32_t> m_nextId {1};
};
