// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/SystemClock.h"

#include <QDateTime>

qint64 SystemClock::currentSecsSinceEpoch() const
{
    // Qt's UTC-based wall clock, so a time zone change does not move it; a change to the system
    // time can.
    return QDateTime::currentSecsSinceEpoch();
}

qint64 SystemClock::currentMSecsSinceEpoch() const
{
    // The same clock in milliseconds.
    return QDateTime::currentMSecsSinceEpoch();
}
