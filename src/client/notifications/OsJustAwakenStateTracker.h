// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/notifications/AbstractStateTracker.h"

class AbstractSystemResumeNotifier;
class QTimer;

/** Active for a period after the computer resumed from sleep; a new resume starts the period again. */
class OsJustAwakenStateTracker : public AbstractStateTracker
{
    Q_OBJECT

public:
    OsJustAwakenStateTracker(unsigned periodSeconds, QObject* parent = nullptr);
    /** Learns of resumes from notifier, which may be null (only onOsAwaken then counts). */
    OsJustAwakenStateTracker(
        unsigned periodSeconds, std::unique_ptr<AbstractSystemResumeNotifier> notifier, QObject* parent);
    ~OsJustAwakenStateTracker() override;

public slots:
    void onOsAwaken();
    void onTimerTimeout();

protected:
    void recompute() override;

private:
    unsigned m_periodSeconds = 0;
    std::unique_ptr<AbstractSystemResumeNotifier> m_notifier;
    QTimer* m_timer = nullptr;
};
