// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

class BaseAppUiNotificationInfo;
struct UiNotificationViewInfo;

/** Turns an application notification into what a back-end shows. Any thread. */
class BaseAppUiNotificationsInfoViewInfoManager
{
public:
    virtual ~BaseAppUiNotificationsInfoViewInfoManager();

    /** The view record of info; null when this manager cannot show that kind of notification. */
    virtual std::unique_ptr<UiNotificationViewInfo> makeViewInfo(const BaseAppUiNotificationInfo& info) = 0;
};
