// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The program that tests have the task service run. It notes that it ran, with its arguments,
// in the report file named first, then does what the second argument says:
//   exit CODE           ends with CODE
//   wait-file PATH CODE ends with CODE once PATH exists (given up after two minutes)
//   as-asker COMMAND... takes on the user id (and the same group id) that the task service named
//                       in TASKWARDEN_CLIENT_UID for good, as installers do for a user's own
//                       folder, notes "asker UID", then does COMMAND (ends with 66 when it cannot)
//   crash               ends by a signal
//   name                notes the name it was started as (argv[0]) and ends with 0
//   env NAME            notes the environment variable NAME ("env NAME=VALUE", or "env NAME unset")
//                       and ends with 0
//   folder /DIR PATH    notes "lock VALUE folder FOLDER": TAV_PROGRAM_FOLDER_LOCK ("unset" when
//                       unset) and the real path of the folder PATH reaches (empty when it
//                       reaches none), and ends with 0
//   replace FROM TO CODE puts a copy of FROM in the place of TO, as installers do, and ends with
//                       CODE (1 when that failed)
// Plain C++, so that it starts fast under any build.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
int run(int argc, char** argv)
{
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
    if (std::strcmp(command, "folder") == 0 && argc > 4) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::canonical(argv[4], error);
        const char* lock = std::getenv("TAV_PROGRAM_FOLDER_LOCK");
        std::ofstream report(argv[1], std::ios::app);
        report << "lock " << (lock ? lock : "unset") << " folder " << (error ? std::string() : folder.string()) << '\n';
        return 0;
    }
    if (std::strcmp(command, "replace") == 0 && argc > 5) {
        const std::string fresh = std::string(argv[4]) + ".new";
        std::error_code error;
        if (!std::filesystem::copy_file(argv[3], fresh, std::filesystem::copy_options::overwrite_existing, error)) {
            return 1;
        }
        std::filesystem::rename(fresh, argv[4], error);
        return error ? 1 : std::atoi(argv[5]);
    }
    if (std::strcmp(command, "crash") == 0) {
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return 65;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        return 64;
    }
    if (std::strcmp(argv[2], "as-asker") == 0 && argc > 3) {
        const char* asker = std::getenv("TASKWARDEN_CLIENT_UID");
        const auto id = static_cast<uid_t>(asker ? std::strtoul(asker, nullptr, 10) : 0);
        {
            std::ofstream report(argv[1], std::ios::app);
            report << "asker " << id << '\n';
        }
        if (!asker || id == 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0
            || ::setresuid(id, id, id) != 0) {
            return 66;
        }
        // The rest as though started with it.
        argv[2] = argv[1];
        return run(argc - 1, argv + 1);
    }
    return run(argc, argv);
}
