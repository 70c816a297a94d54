// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <vector>

/**
 * The descriptors of the service that a program it starts keeps: its standard channels and those
 * handed to it, and none other, whatever a library opened without close-on-exec on another thread
 * at the moment of the fork (the trusted certificates read by a check, for one).
 */
class ProgramDescriptors
{
public:
    /**
     * In a forked child before exec: every descriptor above the standard channels closes at exec
     * but those kept, which stay open. False when that could not be made so. Async-signal-safe.
     */
    static bool keepOnly(const std::vector<int>& kept);
};
