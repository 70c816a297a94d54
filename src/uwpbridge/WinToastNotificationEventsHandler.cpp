// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/WinToastNotificationEventsHandler.h"

#include "uwpbridge/ToastEventsToken.h"

// The token is shared with the manager that made this handler, so closing it there stops delivery
// here even while the notifier still holds the handler.
WinToastNotificationEventsHandler::WinToastNotificationEventsHandler(
    std::uint32_t notificationId, std::shared_ptr<ToastEventsToken> token)
    : m_notificationId(notificationId)
    , m_token(std::move(token))
{
}

WinToastNotificationEventsHandler::~WinToastNotificationEventsHandler() = default;

std::uint32_t WinToastNotificationEventsHandler::notificationId() const
{
    return m_notificationId;
}

void WinToastNotificationEventsHandler::onActivated(const std::string& action)
{
    raiseEvent(Activated, action);
}

void WinToastNotificationEventsHandler::onDismissed(const std::string& reason)
{
    raiseEvent(Dismissed, reason);
}

void WinToastNotificationEventsHandler::onFailed(const std::string& error)
{
    raiseEvent(Failed, error);
}

void WinToastNotificationEventsHandler::raiseEvent(EventType type, const std::string& detail)
{
    // The manager that consumes these events may be gone while its toasts are still up.
    const ToastEventsToken::Delivery delivery(*m_token);
    // A closed token gives a false Delivery and the event is dropped without a trace; delivery
    // stays in scope until raiseType has returned.
    if (!delivery) {
        return;
    }
    // The pointer is valid only during this call; consumers get it as the single const char*
    // argument.
    raiseType(type, detail.c_str());
}
