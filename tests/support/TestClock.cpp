// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestClock.h"

TestClock::TestClock(qint64 secsSinceEpoch)
    : m_nowMs(secsSinceEpoch * 1000)
{
}

qint64 TestClock::currentSecsSinceEpoch() const
{
    // Integer division drops the milliseconds: advanceMSecs(1500) from 1700000000 s gives
    // 1700000001 here.
    return m_nowMs / 1000;
}

qint64 TestClock::currentMSecsSinceEpoch() const
{
    return m_nowMs;
}

void TestClock::advance(qint64 seconds)
{
    m_nowMs += seconds * 1000;
}

void TestClock::advanceMSecs(qint64 milliseconds)
{
    m_nowMs += milliseconds;
}
