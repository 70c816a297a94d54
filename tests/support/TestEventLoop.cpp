// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/TestEventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace
{
constexpr int kGuardMs = 20000;
constexpr int kGuardExitCode = 2;
} // namespace

bool TestEventLoop::runUntilQuit()
{
    return runUntilQuit(&QCoreApplication::exec);
}

bool TestEventLoop::runUntilQuit(const std::function<int()>& loop)
{
    // The guard is local, so it is gone once the loop returns and cannot end a later loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(kGuardExitCode); });
    guard.start(kGuardMs);
    // Any nonzero result counts as failure, whether it is the guard's 2 or the loop's own.
    return loop() == 0;
}
