// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ucontext.h>

#include <QString>

#include "client/crash/AbstractCrashCatcher.h"

class AlternateSignalStack;
struct CrashSnapshot;

/**
 * The crash catcher over POSIX signals: SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT and SIGTRAP of
 * any thread are handled on an alternate stack; the other threads are stopped with a signal of
 * their own so their registers go into the dump too. One per process; see AbstractCrashCatcher.
 */
class CrashCatcherPosix : public AbstractCrashCatcher
{
public:
    CrashCatcherPosix(const QString& dumpFolder, DumpCallback callback, void* context);
    ~CrashCatcherPosix() override;
    CrashCatcherPosix(const CrashCatcherPosix&) = delete;
    CrashCatcherPosix& operator=(const CrashCatcherPosix&) = delete;

    /** Whether it was installed. */
    bool isValid() const;
    bool startReporter(char* const* argv) override;
    [[noreturn]] void endProcess() override;

private:
    static constexpr int kSignalCount = 6;
    static constexpr std::size_t kFolderCapacity = 4096;

    static void onCrashSignal(int signalNumber, siginfo_t* info, void* context);
    static void onStopSignal(int signalNumber, siginfo_t* info, void* context);
    void handleCrash(int signalNumber, const siginfo_t* info, const ucontext_t* context);
    bool writeDump(int signalNumber, const siginfo_t* info, const ucontext_t* context);
    void stopOtherThreads();
    int createDumpFile();
    void learnSystem();
    /** Gives the crash back to the system, which ends the process with it. */
    static void dieOf(int signalNumber);

    DumpCallback m_callback;
    void* m_context;
    CrashSnapshot* m_snapshot = nullptr;
    std::unique_ptr<AlternateSignalStack> m_altStack;
    struct sigaction m_previous[kSignalCount] = {};
    struct sigaction m_previousStop = {};
    int m_stopSignal = 0;
    bool m_installed = false;
    bool m_haveFolder = false;
    char m_folder[kFolderCapacity] = {};
    char m_dumpPath[kFolderCapacity + 64] = {};
    char m_dumpId[40] = {};
    char m_faultModule[256] = {};
    std::uint64_t m_crashOffset = 0;
};
