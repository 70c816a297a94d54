// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "platform/AbstractUserIdleTime.h"

/** Idle time as the test sets it; none means it cannot be read. */
class FakeUserIdleTime : public AbstractUserIdleTime
{
public:
    std::optional<quint32> idleMilliseconds() override;

    std::optional<quint32> idle = 0;
};
