// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>
#include <cstdint>

/**
 * The argument list that starts the crash reporter, assembled after a crash in a fixed buffer:
 * it never allocates and never writes past its end, so a crash handler may use it. Lives on the
 * crashed thread's stack.
 */
class CrashReporterCommandLine
{
public:
    /** Room for every argument with its terminating zero. */
    static constexpr std::size_t kCapacity = 4096;

    /** What the crash handler knows; optional texts are null when absent. */
    struct Parts
    {
        const char* reporterPath = nullptr;
        const char* dumpFolder = nullptr;
        const char* dumpId = nullptr;
        const char* url = nullptr;
        const char* appPath = nullptr;
        const char* appName = nullptr;
        const char* appVersion = nullptr;
        const char* appPlatform = nullptr;
        const char* os = nullptr;
        const char* faultModule = nullptr;
        std::uint64_t crashOffset = 0;
    };

    /**
     * Assembles the arguments. When all of them do not fit, the fault module and crash address
     * are left out, then the program path as well; false when even the required ones do not fit.
     */
    bool build(const Parts& parts);
    /** The arguments, the reporter's path first, ended by a null pointer. */
    char* const* argv() const;
    int argc() const;

private:
    static constexpr int kMaxArguments = 20;

    bool assemble(const Parts& parts, bool withAppPath, bool withFault);
    /** Starts a new argument made of the texts given, ended by a null pointer. */
    bool addArgument(const char* const* pieces);
    bool addSwitch(const char* name, const char* value);

    char m_buffer[kCapacity] = {};
    char* m_argv[kMaxArguments + 1] = {};
    std::size_t m_used = 0;
    int m_argc = 0;
};
