// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/crash/linux/CrashSnapshot.h"

/**
 * Writes a snapshot of this process as a minidump file: system info, the exception with the
 * crashed thread's registers, every thread with its registers and stack, the modules with their
 * build ids, the memory map and status. Only system calls, no allocation; the crashed thread.
 */
class MinidumpWriter
{
public:
    /** The most stack memory kept per thread, from its stack pointer up. */
    static constexpr std::uint64_t kMaxStackBytes = 256u << 10;

    MinidumpWriter(int fd, CrashSnapshot& snapshot);
    MinidumpWriter(const MinidumpWriter&) = delete;
    MinidumpWriter& operator=(const MinidumpWriter&) = delete;

    /** Writes the whole file; false when a write failed. */
    bool write();

private:
    struct Range
    {
        std::uint64_t start = 0;
        std::uint64_t size = 0;
    };

    /** Appends bytes at the end of the file; their offset. */
    std::uint32_t append(const void* data, std::size_t size);
    /** Appends memory of this process, zeros where a page cannot be read. */
    std::uint32_t appendMemory(std::uint64_t address, std::uint64_t size);
    std::uint32_t appendUtf16String(const char* utf8, std::size_t length);
    void writeAt(std::uint64_t offset, const void* data, std::size_t size);
    void align(std::size_t boundary);
    Range stackRange(std::uint64_t stackPointer) const;
    void fillContext(const CrashSnapshot::Thread& thread, void* context) const;

    int m_fd;
    CrashSnapshot& m_snapshot;
    std::uint64_t m_position = 0;
    bool m_ok = true;
};
