// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/NotificationsModule.h"

#include <QSystemTrayIcon>

#include "client/notifications/QtTrayIconNotificationsManager.h"
#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/notifications/WinUniversalAppFeatures.h"

NotificationsModule::NotificationsModule(const QSharedPointer<QSystemTrayIcon>& trayIcon)
    : m_trayIcon(trayIcon)
{
}

NotificationsModule::~NotificationsModule() = default;

bool NotificationsModule::init()
{
    // A second init keeps the back-end that everything is already wired to.
    if (m_backEnd) {
        return true;
    }
    if (m_features) {
        m_backEnd = m_features->createToastsNotificationsManager(m_toastAppId);
    }
    if (m_backEnd) {
        return true;
    }
    if (const QSharedPointer<QSystemTrayIcon> trayIcon = m_trayIcon.toStrongRef()) {
        // The last owner may be on an engine thread (through the hub); the back-end must still go
        // on its own thread, where the icon's clicks and its timer reach it, never while one runs.
        m_backEnd = std::shared_ptr<QtTrayIconNotificationsManager>(
            new QtTrayIconNotificationsManager(trayIcon), QtOwnThreadDeleter());
    }
    return m_backEnd != nullptr;
}

void NotificationsModule::setToastAppId(const std::wstring& appId, WinUniversalAppFeatures* features)
{
    m_toastAppId = appId;
    m_features = features;
}

std::shared_ptr<BaseUiNotificationsManager> NotificationsModule::backEnd() const
{
    return m_backEnd;
}

void NotificationsModule::releaseBackEnd()
{
    m_backEnd.reset();
}
