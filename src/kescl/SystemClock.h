// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/AbstractClock.h"

/** The system's wall clock. */
class SystemClock : public AbstractClock
{
public:
    qint64 currentSecsSinceEpoch() const override;
    qint64 currentMSecsSinceEpoch() const override;
};
