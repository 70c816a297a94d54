// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QElapsedTimer>
#include <QHash>

/**
 * Bounds how much one user can make the service write to the system log: up to kLinesPerInterval
 * lines about a user in each interval; past that, one line says that the rest is left out, and
 * how many were left out is written once the interval is over.
 */
class UserLogLimit
{
public:
    static constexpr int kLinesPerInterval = 40;
    static constexpr qint64 kIntervalMs = 60 * 1000;

    UserLogLimit();

    /** Whether a line about uid may be written now; counts it either way. */
    bool allow(quint32 uid);
    /** Writes the count of lines left out for each user whose interval is over, and forgets idle users. */
    void endIntervals();

private:
    struct Budget
    {
        qint64 start = 0;
        int lines = 0;
        qint64 leftOut = 0;
    };

    void endInterval(quint32 uid, Budget& budget, qint64 now);

    QElapsedTimer m_clock;
    QHash<quint32, Budget> m_budgets;
};
