// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** The wall clock, so that time-driven decisions can be tested. Any thread. */
class AbstractClock
{
public:
    virtual ~AbstractClock() = default;

    /** Seconds since 1970-01-01 UTC. */
    virtual qint64 currentSecsSinceEpoch() const = 0;
    /** Milliseconds since 1970-01-01 UTC. */
    virtual qint64 currentMSecsSinceEpoch() const = 0;
};
