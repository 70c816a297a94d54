// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/notifications/AbstractStateTracker.h"

class AbstractForegroundWindow;

/** Active while a full-screen window other than the desktop is in front; polls every second. */
class FullScreenModeStateTracker : public AbstractStateTracker
{
    Q_OBJECT

public:
    explicit FullScreenModeStateTracker(QObject* parent = nullptr);
    /** Reads the foreground window through probe, which may be null (nothing is ever in front). */
    FullScreenModeStateTracker(std::unique_ptr<AbstractForegroundWindow> probe, QObject* parent);
    ~FullScreenModeStateTracker() override;

protected:
    void recompute() override;

private:
    std::unique_ptr<AbstractForegroundWindow> m_probe;
};
