// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class BaseAppUiNotificationInfo;

/** Acts on what became of a shown notification. Called on the thread the back-end reports on. */
class BaseAppUiNotificationsHandleManager
{
public:
    virtual ~BaseAppUiNotificationsHandleManager();

    /** info was clicked (event 0) or closed without a click (event 1). */
    virtual void onNotificationEvent(const BaseAppUiNotificationInfo& info, int event) = 0;
};
