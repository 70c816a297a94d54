// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "NotificationsModule.h"

#include <QSystemTrayIcon>

#include "client/notifications/QtTrayIconNotificationsManager.h"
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
        m_backEnd = std::make_shared<QtTrayIconNotificationsManager>(trayIcon);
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
