// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "kescl/events/kesRaisesVaEvents.h"
#include "kescl/events/kesSharedExport.h"
#include "kescl/events/kesVaEvent.h"

struct UiNotificationViewInfo;

/**
 * A notification back-end: shows notifications and raises a NotificationEvent to its consumers
 * when one is clicked or goes away. Its owner deletes it through this interface; before it goes it
 * detaches from everything that could still call it. Qt-free.
 */
class KES_SHARED_EXPORT BaseUiNotificationsManager : public kesRaisesVaEvents
{
public:
    /** What became of one notification. */
    class KES_SHARED_EXPORT NotificationEvent : public kesVaEvent
    {
    public:
        static constexpr int kClicked = 0;
        /** Dismissed, timed out or failed. */
        static constexpr int kClosed = 1;

        NotificationEvent(uint32_t notificationId, int notificationEvent);
        ~NotificationEvent() override;

        uint32_t id = 0;
        int event = kClosed;
    };

    ~BaseUiNotificationsManager() override;

    /** A new id, unique within this back-end, counting from 1; any thread. */
    virtual uint32_t newNotificationId() = 0;
    /** Shows info as the notification id; events for it follow on any thread. */
    virtual void showNotification(uint32_t id, const UiNotificationViewInfo& info) = 0;
    /** The main window became active or inactive. */
    virtual void onMainWindowStateChanged(bool isActive) = 0;
};
