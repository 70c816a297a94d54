// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

#include "client/notifications/BaseAppUiNotificationsHandleManager.h"
#include "client/notifications/UiNotificationEvent.h"

/**
 * Passes what became of the web UI's notifications on as a signal. Lives on the main thread but is
 * called on the back-end's thread; receivers on the main thread get the signal queued.
 */
class CcAppUiNotificationsHandleManager : public QObject, public BaseAppUiNotificationsHandleManager
{
    Q_OBJECT

public:
    explicit CcAppUiNotificationsHandleManager(QObject* parent = nullptr);
    ~CcAppUiNotificationsHandleManager() override;

    void onNotificationEvent(const BaseAppUiNotificationInfo& info, int event) override;

signals:
    void notificationEvent(UiNotificationEvent event);
};
