// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

/** Runs the application's event loop the way the program does, for tests of quitting. */
class TestEventLoop
{
public:
    /**
     * Runs QCoreApplication::exec() until something quits it; true when it was quit normally.
     * A loop that nothing quits is ended after a generous guard so the test fails, not hangs.
     */
    static bool runUntilQuit();
};
