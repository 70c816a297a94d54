// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <csignal>

#include "platform/AbstractTerminationSignals.h"

class QSocketNotifier;

/**
 * SIGTERM, SIGINT and SIGHUP caught by a handler that only writes the signal's number into a
 * socket pair; the reading end is watched by the event loop, which reports. One at a time per
 * process; the previous handlers come back when it goes. Main thread.
 */
class TerminationSignalsPosix : public AbstractTerminationSignals
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignalsPosix)

public:
    explicit TerminationSignalsPosix(QObject* parent = nullptr);
    ~TerminationSignalsPosix() override;

    /** Whether the signals are caught (false when another instance has them or a call failed). */
    bool isActive() const;

private slots:
    void onReadable();

private:
    static constexpr int kSignalCount = 3;

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[kSignalCount] = {};
    bool m_active = false;
};
