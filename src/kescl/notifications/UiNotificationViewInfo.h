// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/** What a notification back-end shows: texts in UTF-8 and how long the notification should stay. */
struct UiNotificationViewInfo
{
    std::string title;
    std::string text;
    /** Always empty in tavdesk. */
    std::string imagePath;
    int timeoutHintInSeconds = 0;
};
