// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/UserLogLimit.h"

#include <QtGlobal>

// The clock starts with the object, so every interval start and `now` are milliseconds since
// construction.
UserLogLimit::UserLogLimit()
{
    m_clock.start();
}

bool UserLogLimit::allow(quint32 uid)
{
    const qint64 now = m_clock.elapsed();
    auto found = m_budgets.find(uid);
    if (found == m_budgets.end()) {
        // A uid's first line opens its interval at this moment with nothing counted yet.
        found = m_budgets.insert(uid, Budget {now, 0, 0});
    } else if (now - found->start >= kIntervalMs) {
        // The interval in force has run out, so its left-out count is reported and this line
        // becomes the first of a fresh interval.
        endInterval(uid, *found, now);
    }
    Budget& budget = *found;
    if (budget.lines < kLinesPerInterval) {
        ++budget.lines;
        return true;
    }
    // The post-increment makes only the first refused line of an interval warn: with 40 allowed,
    // the 41st warns and sets leftOut to 1, and later ones only add to it.
    if (budget.leftOut++ == 0) {
        qWarning("taskwarden: uid %u: more than %d log lines in %lld seconds, the rest of them is left out", uid,
            kLinesPerInterval, kIntervalMs / 1000);
    }
    return false;
}

void UserLogLimit::endIntervals()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_budgets.begin(); it != m_budgets.end();) {
        if (now - it->start < kIntervalMs) {
            ++it;
        } else if (it->lines == 0 && it->leftOut == 0) {
            it = m_budgets.erase(it);
        } else {
            endInterval(it.key(), *it, now);
            ++it;
        }
    }
}

void UserLogLimit::endInterval(quint32 uid, Budget& budget, qint64 now)
{
    if (budget.leftOut > 0) {
        qWarning("taskwarden: uid %u: %lld log lines left out in the last %lld seconds", uid, budget.leftOut,
            (now - budget.start) / 1000);
    }
    budget = Budget {now, 0, 0};
}
