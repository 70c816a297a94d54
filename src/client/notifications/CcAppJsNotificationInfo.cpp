// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppJsNotificationInfo.h"

// Copies title and text as given, empty ones included; the view manager later turns each into a
// UTF-8 std::string for the back-end.
CcAppJsNotificationInfo::CcAppJsNotificationInfo(const QString& notificationTitle, const QString& notificationText)
    : title(notificationTitle)
    , text(notificationText)
{
}

CcAppJsNotificationInfo::~CcAppJsNotificationInfo() = default;
