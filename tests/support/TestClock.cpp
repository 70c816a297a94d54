// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestClock.h"

TestClock::TestClock(qint64 secsSinceEpoch)
    : m_now(secsSinceEpoch)
{
}

qint64 TestClock::currentSecsSinceEpoch() const
{
    return m_now;
}

void TestClock::advance(qint64 seconds)
{
    m_now += seconds;
}
