// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeUserIdleTime.h"

std::optional<quint32> FakeUserIdleTime::idleMilliseconds()
{
    return idle;
}
