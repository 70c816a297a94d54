// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/notifications/AbstractStateTracker.h"

/** Watches whether a window is active (or visible, when asked to count that as active). */
class AbstractWidgetActiveStateTracker : public AbstractStateTracker
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractWidgetActiveStateTracker)

public:
    using AbstractStateTracker::AbstractStateTracker;
    ~AbstractWidgetActiveStateTracker() override = default;
};
