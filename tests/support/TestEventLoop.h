// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

/** Runs the application's event loop the way the program does, for tests of quitting. */
class TestEventLoop
{
public:
    /**
     * Runs QCoreApplication::exec() until something quits it; true when it was quit normally.
     * A loop that nothing quits is ended after a generous guard so the test fails, not hangs.
     */
    static bool runUntilQuit();
    /** The same with the program's own way of running its main loop, such as the shutdown manager's. */
    static bool runUntilQuit(const std::function<int()>& loop);
};
