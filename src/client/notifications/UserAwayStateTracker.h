// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/notifications/AbstractStateTracker.h"

class AbstractUserIdleTime;

/**
 * Active once the user has touched neither keyboard nor mouse for more than the threshold; while
 * the user is busy it says so at every poll (each second).
 */
class UserAwayStateTracker : public AbstractStateTracker
{
    Q_OBJECT

public:
    UserAwayStateTracker(unsigned thresholdSeconds, QObject* parent = nullptr);
    /** Reads the idle time through probe, which may be null (the user counts as present). */
    UserAwayStateTracker(unsigned thresholdSeconds, std::unique_ptr<AbstractUserIdleTime> probe, QObject* parent);
    ~UserAwayStateTracker() override;

signals:
    void userPerformingActions();

protected:
    void recompute() override;

private:
    unsigned m_thresholdSeconds = 0;
    std::unique_ptr<AbstractUserIdleTime> m_probe;
};
