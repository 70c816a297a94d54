// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>

#include "client/notifications/CcAppJsNotificationInfo.h"

class BaseAppUiNotificationsManager;

/**
 * Where the web UI's notifications enter the program: callable from any thread, it moves each
 * request to its own thread, the main thread, and hands it to the application-level manager.
 */
class CcAppNotificationsHub : public QObject
{
    Q_OBJECT

public:
    explicit CcAppNotificationsHub(std::shared_ptr<BaseAppUiNotificationsManager> manager);
    ~CcAppNotificationsHub() override;

    /** Registers the types that notification calls and events carry across threads. */
    static void registerMetaTypes();

signals:
    void notificationShown();

public slots:
    void show(const CcAppJsNotificationInfo& ni);
    void onNotificationsUnobtrusive(bool unobtrusive);
    void onMainWindowStateChanged(bool isActive);

private:
    std::shared_ptr<BaseAppUiNotificationsManager> m_manager;
};
