// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <memory>

#include <QString>

/**
 * Catches the crashes of this process, writes a minidump of it into a folder and hands the
 * result to a callback, all without allocating or locking. One at a time per process; made and
 * destroyed on the main thread, its callback runs on the crashed thread.
 */
class AbstractCrashCatcher
{
public:
    /** What one crash left behind; the texts stay valid during the callback. */
    struct CrashInfo
    {
        const char* dumpFolder = nullptr;
        /** The minidump's name without ".dmp". */
        const char* dumpId = nullptr;
        bool dumpWritten = false;
        /** The file name of the module holding the crashing instruction; null when unknown. */
        const char* faultModule = nullptr;
        /** The crashing instruction's distance from the start of that module. */
        std::uint64_t crashOffset = 0;
    };
    /** Called once per crash; answers whether the crash was dealt with (no other handler needed). */
    using DumpCallback = bool (*)(const CrashInfo& info, void* context);

    virtual ~AbstractCrashCatcher() = default;

    /** Installs the catcher for this process; null when crashes cannot be caught here. */
    static std::unique_ptr<AbstractCrashCatcher> create(
        const QString& dumpFolder, DumpCallback callback, void* context);

    /** Starts the program argv[0] with argv, detached; whether it started. Safe after a crash. */
    virtual bool startReporter(char* const* argv) = 0;
    /** Ends this process at once with exit code 1. Safe after a crash. */
    [[noreturn]] virtual void endProcess() = 0;
};
