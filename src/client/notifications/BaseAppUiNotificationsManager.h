// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

class BaseAppUiNotificationInfo;

/** Shows the application's notifications through a back-end and reports what became of them. */
class BaseAppUiNotificationsManager
{
public:
    virtual ~BaseAppUiNotificationsManager();

    /** Shows info; a notification that cannot be shown is dropped. */
    virtual void push(std::unique_ptr<BaseAppUiNotificationInfo> info) = 0;
    /** The main window became active or inactive. */
    virtual void onMainWindowStateChanged(bool isActive) = 0;
    /** Whether a shown notification still waits for its event. */
    virtual bool hasNotifications() const = 0;
};
