// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kescl/events/kesRaisesVaEvents.h"

class ToastEventsToken;

/**
 * The events of one shown toast: raises activated (0), dismissed (1) or failed (2) to its consumers,
 * the toast manager, with one const char* argument that tells more (the action, the close reason,
 * the error). Shared by the notifier while the toast is up; called on the notifier's thread.
 */
class WinToastNotificationEventsHandler : public kesRaisesVaEvents
{
public:
    enum EventType
    {
        Activated = 0,
        Dismissed = 1,
        Failed = 2,
    };

    /** Serves notificationId; delivers nothing once token is closed. */
    WinToastNotificationEventsHandler(std::uint32_t notificationId, std::shared_ptr<ToastEventsToken> token);
    ~WinToastNotificationEventsHandler() override;

    std::uint32_t notificationId() const;

    /** The user clicked the toast, invoking action. */
    void onActivated(const std::string& action);
    /** The toast went away unclicked: expired, closed by the user or by a program. */
    void onDismissed(const std::string& reason);
    /** The toast could not be shown, or its server went away while it was up. */
    void onFailed(const std::string& error);

private:
    void raiseEvent(EventType type, const std::string& detail);

    const std::uint32_t m_notificationId;
    const std::shared_ptr<ToastEventsToken> m_token;
};
