// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>

/**
 * Tells when the calling thread has ended: arm() on the thread, and the flag becomes true once the
 * thread's own clean-up has run, that is once the thread is gone.
 */
class ThreadExitMarker
{
public:
    static void arm(std::atomic<bool>& ended);
};
