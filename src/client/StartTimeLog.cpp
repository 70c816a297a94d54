// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/StartTimeLog.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace
{
Q_LOGGING_CATEGORY(lcStart, "tavdesk.start", QtInfoMsg)

struct Clock
{
    QElapsedTimer sinceMain;
    qint64 lastStepNs = 0;
};
} // namespace

void StartTimeLog::step(const char* name)
{
    // Only the main thread walks through the start; one clock for the process is enough.
    static Clock clock;
    if (!clock.sinceMain.isValid()) {
        clock.sinceMain.start();
    }
    if (!lcStart().isDebugEnabled()) {
        return;
    }
    const qint64 now = clock.sinceMain.nsecsElapsed();
    qCDebug(lcStart, "%-28s %8.2f ms  (+%.2f ms)", name, now / 1e6, (now - clock.lastStepNs) / 1e6);
    clock.lastStepNs = now;
}
