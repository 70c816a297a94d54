// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/WinToastsNotificationsManager.h"

#include "uwpbridge/TextConversion.h"
#include "uwpbridge/ToastContent.h"
#include "uwpbridge/ToastEventsToken.h"
#include "uwpbridge/ToastNotification.h"
#include "uwpbridge/WinToastNotificationEventsHandler.h"
#include "uwpbridge/linux/ToastNotifierDBus.h"

WinToastsNotificationsManager::WinToastsNotificationsManager(const std::wstring& appId)
    : m_appId(appId)
    , m_token(std::make_shared<ToastEventsToken>())
{
}

WinToastsNotificationsManager::~WinToastsNotificationsManager()
{
    // Handlers of toasts still up outlive this object: first nothing more may reach it, then the
    // notifier drops its bus subscription and its thread ends.
    m_token->close();
    // The lock waits for a notifier() call running on another thread; resetting the notifier joins
    // its thread, or detaches it when this runs on that thread.
    const std::lock_guard<std::mutex> lock(m_notifierMutex);
    m_notifier.reset();
}

const std::wstring& WinToastsNotificationsManager::appId() const
{
    return m_appId;
}

std::uint32_t WinToastsNotificationsManager::newNotificationId()
{
    // fetch_add returns the value before the increment, so ids start at 1 and count up; after
    // 4294967295 the counter wraps to 0.
    return m_nextId.fetch_add(1);
}

void WinToastsNotificationsManager::showNotification(std::uint32_t id, const UiNotificationViewInfo& info)
{
    // If any step fails (no template, fill gives nothing, no toast from the XML), the notification
    // is dropped and no event is raised for id.
    std::optional<ToastXmlDocument> xml = ToastContent::templateContent(ToastContent::ToastImageAndText04);
    if (xml) {
        xml = ToastContent::fill(std::move(*xml), info);
    }
    const std::optional<ToastNotification> toast = xml ? ToastNotification::fromXml(*xml) : std::nullopt;
    if (!toast) {
        return;
    }
    // The handler shares m_token, so once the destructor closes the token none of its events
    // arrive, even though the notifier still holds the handler.
    auto handler = std::make_shared<WinToastNotificationEventsHandler>(id, m_token);
    // Events come back through onVaEventArgs, on the notifier's thread and not on the caller's.
    handler->addVaEventsConsumer(this);
    notifier().show(*toast, std::move(handler));
}

void WinToastsNotificationsManager::onMainWindowStateChanged(bool /*isActive*/)
{
}

void WinToastsNotificationsManager::onVaEventArgs(kesRaisesVaEvents* source, int type, va_list /*args*/)
{
    // Events from any other source are ignored.
    const auto* handler = dynamic_cast<WinToastNotificationEventsHandler*>(source);
    if (!handler) {
        return;
    }
    switch (type) {
    case WinToastNotificationEventsHandler::Activated:
        raise(NotificationEvent(handler->notificationId(), NotificationEvent::kClicked));
        break;
    // Both end the toast without a click, so both report kClosed; the detail argument is not read.
    case WinToastNotificationEventsHandler::Dismissed:
    case WinToastNotificationEventsHandler::Failed:
        raise(NotificationEvent(handler->notificationId(), NotificationEvent::kClosed));
        break;
    default:
        break;
    }
}

void WinToastsNotificationsManager::onVaEventObject(kesRaisesVaEvents* /*source*/, const kesVaEvent& /*event*/)
{
}

ToastNotifierDBus& WinToastsNotificationsManager::notifier()
{
    // The bus connection and its thread come with the first toast, not with the manager.
    const std::lock_guard<std::mutex> lock(m_notifierMutex);
    if (!m_notifier) {
        // The UTF-8 form of appId becomes the application name of every Notify call.
        m_notifier = std::make_unique<ToastNotifierDBus>(TextConversion::toUtf8(m_appId));
    }
    return *m_notifier;
}
