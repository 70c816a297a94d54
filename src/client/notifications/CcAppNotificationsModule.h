// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

#include "client/notifications/AbstractCcAppNotificationsModule.h"
#include "client/notifications/NotificationsModule.h"

class BaseAppUiNotificationsInfoViewInfoManager;
class BaseAppUiNotificationsManager;
class CcAppNotificationsHub;
class CcAppUiNotificationsHandleManager;
class FullScreenModeStateTracker;
class OsJustAwakenStateTracker;
class UnobtrusiveNotificationsManager;
class UserAwayStateTracker;

/**
 * tavdesk's notifications: the back-end, the hub the web UI calls, and the readiness manager with
 * its trackers, made and wired by init. Held by the application object; main thread.
 */
class CcAppNotificationsModule : public AbstractCcAppNotificationsModule, public NotificationsModule
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppNotificationsModule)

public:
    explicit CcAppNotificationsModule(const QSharedPointer<QSystemTrayIcon>& trayIcon, QObject* parent = nullptr);
    ~CcAppNotificationsModule() override;

    bool init() override;

    /** Null before init. */
    QSharedPointer<CcAppNotificationsHub> notificationsHub() const;
    /** Null before init. */
    QSharedPointer<UnobtrusiveNotificationsManager> unobtrusiveNotificationsManager() const;
    /** Tells what became of each notification; null before init. */
    std::shared_ptr<CcAppUiNotificationsHandleManager> notificationsHandleManager() const;

public slots:
    void onMainWindowStateChanged(bool isActive) override;
    void onAppActiveStateChanged(bool isActive) override;

private:
    std::shared_ptr<BaseAppUiNotificationsManager> m_appManager;
    std::shared_ptr<BaseAppUiNotificationsInfoViewInfoManager> m_viewInfoManager;
    std::shared_ptr<CcAppUiNotificationsHandleManager> m_handleManager;
    QSharedPointer<UnobtrusiveNotificationsManager> m_readiness;
    std::unique_ptr<FullScreenModeStateTracker> m_fullScreenTracker;
    std::unique_ptr<UserAwayStateTracker> m_userAwayTracker;
    std::unique_ptr<OsJustAwakenStateTracker> m_awakeTracker;
    QSharedPointer<CcAppNotificationsHub> m_hub;
};
