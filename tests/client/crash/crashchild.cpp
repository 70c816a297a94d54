// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A program that installs the crash handler and then crashes as its first argument says. It
// prints where the crash will be before it crashes, so the test can check what the handler saw.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QThread>

#include "client/crash/Handler.h"

extern "C" void tavCrashByNullWrite();

// The first instruction writes to address zero, so the crash address is exactly the function's.
asm(R"(
    .text
    .globl tavCrashByNullWrite
    .type tavCrashByNullWrite, @function
tavCrashByNullWrite:
    .cfi_startproc
    movl $0x2a, 0
    ret
    .cfi_endproc
    .size tavCrashByNullWrite, .-tavCrashByNullWrite
)");

namespace
{
unsigned long offsetInModule(const void* address)
{
    Dl_info info = {};
    dladdr(address, &info);
    return static_cast<unsigned long>(static_cast<const char*>(address) - static_cast<const char*>(info.dli_fbase));
}

void report(const char* key, unsigned long value)
{
    std::printf("%s %lx\n", key, value);
    std::fflush(stdout);
}

__attribute__((noinline)) void crashInOwnFunction()
{
    report("offset", offsetInModule(reinterpret_cast<const void*>(&tavCrashByNullWrite)));
    tavCrashByNullWrite();
}

__attribute__((noinline)) void crashByIllegalInstruction()
{
    asm volatile("ud2");
}

// Both read at run time, so the compiler cannot turn the division into anything but a division.
volatile int g_dividend = 7;
volatile int g_zero = 0;

// The undefined-behaviour checker would report the division instead of letting it fault.
__attribute__((noinline, no_sanitize("undefined"))) int crashByDivisionByZero()
{
    return g_dividend / g_zero;
}

__attribute__((noinline)) void crashByBreakpoint()
{
    asm volatile("int3");
}

__attribute__((noinline)) void crashByAbort()
{
    std::abort();
}

__attribute__((noinline)) void crashOnSecondThread()
{
    report("offset", offsetInModule(reinterpret_cast<const void*>(&tavCrashByNullWrite)));
    std::thread worker([]() { tavCrashByNullWrite(); });
    worker.join();
}

// The compiler must not see that the recursion never ends.
volatile bool g_stopRecursion = false;

__attribute__((noinline)) void crashOnTwoThreadsAtOnce()
{
    report("offset", offsetInModule(reinterpret_cast<const void*>(&tavCrashByNullWrite)));
    std::atomic<int> ready {0};
    auto crash = [&ready]() {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        tavCrashByNullWrite();
    };
    std::thread first(crash);
    std::thread second(crash);
    first.join();
    second.join();
}

__attribute__((noinline)) int recurseWithoutEnd(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (g_stopRecursion) {
        return frame[0];
    }
    return recurseWithoutEnd(depth + 1) + frame[0];
}

__attribute__((noinline)) void crashByStackOverflow()
{
    report("function", offsetInModule(reinterpret_cast<const void*>(&recurseWithoutEnd)));
    recurseWithoutEnd(0);
}

__attribute__((noinline)) void crashByStackOverflowOnSecondThread()
{
    report("function", offsetInModule(reinterpret_cast<const void*>(&recurseWithoutEnd)));
    std::thread worker([]() { recurseWithoutEnd(0); });
    worker.join();
}

// A thread that a library starts, not this program.
__attribute__((noinline)) void crashByStackOverflowOnQtThread()
{
    report("function", offsetInModule(reinterpret_cast<const void*>(&recurseWithoutEnd)));
    std::unique_ptr<QThread> worker(QThread::create([]() { recurseWithoutEnd(0); }));
    worker->start();
    worker->wait();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: crashchild mode dumpFolder reporter [disabled]\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const bool enabled = argc < 5 || std::strcmp(argv[4], "disabled") != 0;
    FaultCourier::Handler handler(QString::fromLocal8Bit(argv[2]), enabled, QString::fromLocal8Bit(argv[3]),
        QStringLiteral("http://crash.tavora.example/dump.php"), QStringLiteral("Tavora"), QStringLiteral("0.1.0.29"),
        true);
    // Threads that are merely running go into the dump as well.
    std::thread idle([]() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    idle.detach();

    const char* mode = argv[1];
    if (std::strcmp(mode, "null-write") == 0) {
        crashInOwnFunction();
    } else if (std::strcmp(mode, "abort") == 0) {
        crashByAbort();
    } else if (std::strcmp(mode, "second-thread") == 0) {
        crashOnSecondThread();
    } else if (std::strcmp(mode, "stack-overflow") == 0) {
        crashByStackOverflow();
    } else if (std::strcmp(mode, "second-thread-stack-overflow") == 0) {
        crashByStackOverflowOnSecondThread();
    } else if (std::strcmp(mode, "qt-thread-stack-overflow") == 0) {
        crashByStackOverflowOnQtThread();
    } else if (std::strcmp(mode, "two-threads") == 0) {
        crashOnTwoThreadsAtOnce();
    } else if (std::strcmp(mode, "illegal-instruction") == 0) {
        crashByIllegalInstruction();
    } else if (std::strcmp(mode, "division-by-zero") == 0) {
        return crashByDivisionByZero();
    } else if (std::strcmp(mode, "breakpoint") == 0) {
        crashByBreakpoint();
    } else if (std::strcmp(mode, "none") == 0) {
        return 0;
    }
    return 3;
}
