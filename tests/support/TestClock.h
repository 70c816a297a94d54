// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/AbstractClock.h"

/** A wall clock that stands still until the test moves it. */
class TestClock : public AbstractClock
{
public:
    explicit TestClock(qint64 secsSinceEpoch = 1700000000);

    qint64 currentSecsSinceEpoch() const override;
    qint64 currentMSecsSinceEpoch() const override;
    void advance(qint64 seconds);
    void advanceMSecs(qint64 milliseconds);

private:
    qint64 m_nowMs = 0;
};
