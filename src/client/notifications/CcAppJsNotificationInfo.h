// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QString>

#include "client/notifications/BaseAppUiNotificationInfo.h"

/** A notification the web UI asked for; a value that crosses queued calls. */
class CcAppJsNotificationInfo : public BaseAppUiNotificationInfo
{
public:
    CcAppJsNotificationInfo() = default;
    CcAppJsNotificationInfo(const QString& notificationTitle, const QString& notificationText);
    CcAppJsNotificationInfo(const CcAppJsNotificationInfo&) = default;
    CcAppJsNotificationInfo& operator=(const CcAppJsNotificationInfo&) = default;
    ~CcAppJsNotificationInfo() override;

    QString title;
    QString text;
};

Q_DECLARE_METATYPE(CcAppJsNotificationInfo)
