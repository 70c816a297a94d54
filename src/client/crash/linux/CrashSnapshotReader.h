// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>

#include "client/crash/linux/CrashSnapshot.h"

/**
 * Fills a snapshot from /proc/self after a crash: the memory map, the modules mapped from files
 * with their ELF build ids, and the process status. Only system calls, no allocation; any thread.
 */
class CrashSnapshotReader
{
public:
    /** False when the memory map cannot be read; the status is optional. */
    static bool read(CrashSnapshot& snapshot);

private:
    static bool readFile(const char* path, char* buffer, std::size_t capacity, std::size_t* length);
    static void parseMaps(CrashSnapshot& snapshot);
    static void collectModules(CrashSnapshot& snapshot);
    static void readBuildId(const CrashSnapshot& snapshot, CrashSnapshot::Module& module);
};
