// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// A program that installs the crash handler and then crashes as its first argument says. It
// prints where the crash will be before it crashes, so the test can check what the handler saw.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

#include <QCoreApplication>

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
    } else if (std::strcmp(mode, "none") == 0) {
        return 0;
    }
    return 3;
}
