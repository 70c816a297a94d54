// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The program that tests have the task service run. It notes that it ran, with its arguments,
// in the report file named first, then does what the second argument says:
//   exit CODE           ends with CODE
//   wait-file PATH CODE ends with CODE once PATH exists (given up after two minutes)
//   crash               ends by a signal
//   name                notes the name it was started as (argv[0]) and ends with 0
//   env NAME            notes the environment variable NAME ("env NAME=VALUE", or "env NAME unset")
//                       and ends with 0
// Plain C++, so that it starts fast under any build.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 64;
    }
    {
        std::ofstream report(argv[1], std::ios::app);
        report << "ran " << ::getpid() << " uid " << ::getuid() << '\n';
        for (int i = 2; i < argc; ++i) {
            report << "arg " << argv[i] << '\n';
        }
    }
    const char* command = argv[2];
    if (std::strcmp(command, "exit") == 0 && argc > 3) {
        return std::atoi(argv[3]);
    }
    if (std::strcmp(command, "wait-file") == 0 && argc > 4) {
        for (int i = 0; i < 12000 && ::access(argv[3], F_OK) != 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::atoi(argv[4]);
    }
    if (std::strcmp(command, "name") == 0) {
        std::ofstream report(argv[1], std::ios::app);
        report << "name " << argv[0] << '\n';
        return 0;
    }
    if (std::strcmp(command, "env") == 0 && argc > 3) {
        const char* value = std::getenv(argv[3]);
        std::ofstream report(argv[1], std::ios::app);
        report << "env " << argv[3] << (value ? "=" : " unset") << (value ? value : "") << '\n';
        return 0;
    }
    if (std::strcmp(command, "crash") == 0) {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return 65;
}
