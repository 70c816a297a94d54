// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <optional>

#include <QtGlobal>

/** How long the user has left keyboard and mouse alone, as the desktop counts it. Main thread. */
class AbstractUserIdleTime
{
public:
    virtual ~AbstractUserIdleTime();

    /** The layer for the desktop of this session; null when there is none. */
    static std::unique_ptr<AbstractUserIdleTime> create();

    /** Milliseconds since the last input anywhere on the desktop; none when it cannot be read. */
    virtual std::optional<quint32> idleMilliseconds() = 0;
};
