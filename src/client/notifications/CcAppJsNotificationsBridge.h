// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSharedPointer>

#include "client/notifications/AbstractCcAppJsNotifications.h"

class CcAppNotificationsHub;
class CcAppNotificationsModule;

/**
 * The notifications module as the web UI's notifications object sees it: page notifications go
 * to the module's hub, its readiness and notification events come back as this object's signals.
 * Made by the browser core on the main thread after the module has started.
 */
class CcAppJsNotificationsBridge : public AbstractCcAppJsNotifications
{
    Q_OBJECT

public:
    explicit CcAppJsNotificationsBridge(const CcAppNotificationsModule& module, QObject* parent = nullptr);
    ~CcAppJsNotificationsBridge() override;
    Q_DISABLE_COPY_MOVE(CcAppJsNotificationsBridge)

    void showJsNotification(const QString& title, const QString& text) override;

private:
    QSharedPointer<CcAppNotificationsHub> m_hub;
};
