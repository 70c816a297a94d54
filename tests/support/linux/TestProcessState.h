// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** What the kernel shows of a process by its id, for tests that watch programs end and be collected. */
class TestProcessState
{
public:
    /** Whether it still runs: neither gone nor a zombie that waits for its parent. */
    static bool isRunning(qint64 pid);
    /** Whether it is gone for good: ended and collected, not a zombie that waits for its parent. */
    static bool isCollected(qint64 pid);
};
