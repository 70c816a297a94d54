// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Base of a notification as the application asks for it, before a back-end's view of it. */
class BaseAppUiNotificationInfo
{
public:
    BaseAppUiNotificationInfo() = default;
    BaseAppUiNotificationInfo(const BaseAppUiNotificationInfo&) = default;
    BaseAppUiNotificationInfo& operator=(const BaseAppUiNotificationInfo&) = default;
    virtual ~BaseAppUiNotificationInfo();
};
