// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>

/** What became of a notification, as the page is told; the values of the back-ends' events. */
enum class UiNotificationEvent
{
    Clicked = 0,
    /** Dismissed, timed out or failed. */
    Closed = 1
};

Q_DECLARE_METATYPE(UiNotificationEvent)
