// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/notifications/BaseAppUiNotificationsInfoViewInfoManager.h"

/** Views of the web UI's notifications: their title and text, shown for 15 seconds. */
class CcAppUiNotificationsViewInfoManager : public BaseAppUiNotificationsInfoViewInfoManager
{
public:
    std::unique_ptr<UiNotificationViewInfo> makeViewInfo(const BaseAppUiNotificationInfo& info) override;
};
