// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppNotificationsHub.h"

#include <QThread>

#include "client/notifications/BaseAppUiNotificationsManager.h"
#include "client/notifications/UiNotificationEvent.h"

// The hub holds a share of the manager, which keeps it alive as long as any copy of the hub lives.
CcAppNotificationsHub::CcAppNotificationsHub(std::shared_ptr<BaseAppUiNotificationsManager> manager)
    : m_manager(std::move(manager))
{
    registerMetaTypes();
}

CcAppNotificationsHub::~CcAppNotificationsHub() = default;

void CcAppNotificationsHub::registerMetaTypes()
{
    // Each type is looked up by name first, so calls from both the module and the hub register it
    // only once.
    if (!QMetaType::type("UiNotificationEvent")) {
        qRegisterMetaType<UiNotificationEvent>("UiNotificationEvent");
    }
    if (!QMetaType::type("CcAppJsNotificationInfo")) {
        qRegisterMetaType<CcAppJsNotificationInfo>("CcAppJsNotificationInfo");
    }
}

void CcAppNotificationsHub::show(const CcAppJsNotificationInfo& ni)
{
    // A call from another thread is queued to this object's thread with a copy of ni and returns
    // at once. That needs the name registered by the constructor.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "show", Qt::QueuedConnection,
            QArgument<CcAppJsNotificationInfo>("const CcAppJsNotificationInfo&", ni));
        return;
    }
    m_manager->push(std::make_unique<CcAppJsNotificationInfo>(ni));
    // Sent even when the manager drops a notification it cannot show.
    emit notificationShown();
}

void CcAppNotificationsHub::onNotificationsUnobtrusive(bool)
{
    // The page learns of readiness from the readiness manager itself; nothing to do here.
}

void CcAppNotificationsHub::onMainWindowStateChanged(bool isActive)
{
    m_manager->onMainWindowStateChanged(isActive);
}
