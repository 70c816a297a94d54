// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefTime.h"

#include <cmath>

#include <QDateTime>

// Builds a UTC QDateTime from the fields and divides its milliseconds since 1970 by 1000, so
// 1970-01-01 00:00:01.500 gives 1.5; day_of_week plays no part.
double CefTime::GetDoubleT() const
{
    const QDateTime time(QDate(year, month, day_of_month), QTime(hour, minute, second, millisecond), Qt::UTC);
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
}

void CefTime::SetDoubleT(double seconds)
{
    // Rounds to the nearest millisecond before splitting the time, so 1.4996 seconds becomes 1500
    // ms.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
    year = time.date().year();
    month = time.date().month();
    // Qt numbers the days Monday 1 to Sunday 7, and modulo 7 turns Sunday into 0, matching the
    // 0-to-6 range of day_of_week.
    day_of_week = time.date().dayOfWeek() % 7;
    day_of_month = time.date().day();
    hour = time.time().hour();
    minute = time.time().minute();
    second = time.time().second();
    millisecond = time.time().msec();
}
