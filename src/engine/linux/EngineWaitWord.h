// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

/**
 * Sleeping on a word of memory until another thread changes it, as the kernel offers it: the
 * cheapest hand-off between two threads of one process, with no lock and nothing to set up.
 */
class EngineWaitWord
{
public:
    /** Sleeps while word holds expected; may also return for no reason, so callers look again. */
    static void waitWhile(std::atomic<int>& word, int expected);
    /** Wakes the threads sleeping on word. */
    static void wakeAll(std::atomic<int>& word);
};
