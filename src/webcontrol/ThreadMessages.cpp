// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/ThreadMessages.h"

#include <QCoreApplication>

QEvent::Type threadMessageEventType(UINT message)
{
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message - WM_APP));
}

void removeThreadMessages(UINT message)
{
    if (message < WM_APP) {
        return;
    }
    // Without a receiver, the calling thread's queue is meant.
    QCoreApplication::removePostedEvents(nullptr, static_cast<int>(threadMessageEventType(message)));
}
