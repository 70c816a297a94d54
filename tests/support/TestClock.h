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
    void advance(qint64 seconds);

private:
    qint64 m_now = 0;
};
