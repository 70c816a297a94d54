// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/notifications/CcAppUiNotificationsViewInfoManager.h"

#include "client/notifications/CcAppJsNotificationInfo.h"
#include "kescl/notifications/UiNotificationViewInfo.h"

namespace
{
// Every view this manager makes carries the same 15-second hint, whatever its title or text.
constexpr int kTimeoutHintInSeconds = 15;
} // namespace

std::unique_ptr<UiNotificationViewInfo> CcAppUiNotificationsViewInfoManager::makeViewInfo(
    const BaseAppUiNotificationInfo& info)
{
    const auto* jsInfo = dynamic_cast<const CcAppJsNotificationInfo*>(&info);
    // Any other kind gets null, and the application-level manager then drops it before asking the
    // back-end for an id.
    if (!jsInfo) {
        return nullptr;
    }
    auto viewInfo = std::make_unique<UiNotificationViewInfo>();
    viewInfo->title = jsInfo->title.toStdString();
    viewInfo->text = jsInfo->text.toStdString();
    viewInfo->timeoutHintInSeconds = kTimeoutHintInSeconds;
    return viewInfo;
}
