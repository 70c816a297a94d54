// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The update installer of the self-update tests, a program of its own as every installer the task
// service runs must be:
//
//   tav_test_updateinstaller --marker FILE --program DIR [--fail-if FILE] [--clean DIR] [--hold FILE] [ARG ...]
//
// Exits with 3 when the --fail-if file exists. Otherwise appends "installed" and every argument
// that is not one of its own to FILE, replaces DIR/replaced.txt with "new", puts a new copy of
// DIR/taskwarden in its place when there is one (as a new version of the programs), and removes the files
// of the --clean folder: the new version's first start then finds no download to resume, as a
// start of a really new version would not. With --hold it first appends "begin" and its pid to
// FILE and works only once the --hold file exists, so that a test can act while it runs and see
// whether two of it ever ran at once.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::string marker;
    std::string program;
    std::string failIf;
    std::string clean;
    std::string hold;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--marker" && hasValue) {
            marker = argv[++i];
        } else if (argument == "--program" && hasValue) {
            program = argv[++i];
        } else if (argument == "--fail-if" && hasValue) {
            failIf = argv[++i];
        } else if (argument == "--clean" && hasValue) {
            clean = argv[++i];
        } else if (argument == "--hold" && hasValue) {
            hold = argv[++i];
        } else {
            rest.push_back(argument);
        }
    }
    if (marker.empty() || program.empty()) {
        return 2;
    }
    std::error_code error;
    if (!failIf.empty() && std::filesystem::exists(failIf, error)) {
        return 3;
    }
    if (!hold.empty()) {
        {
            std::ofstream out(marker, std::ios::app);
            out << "begin " << ::getpid() << '\n';
        }
        // Given up after five minutes, so that nothing stays behind a failed test for long.
        for (int i = 0; i < 3000 && !std::filesystem::exists(hold, error); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    {
        std::ofstream out(marker, std::ios::app);
        out << "installed";
        for (const std::string& argument : rest) {
            out << ' ' << argument;
        }
        out << '\n';
    }
    const std::filesystem::path replaced = std::filesystem::path(program) / "replaced.txt";
    const std::filesystem::path next = std::filesystem::path(program) / "replaced.txt.new";
    {
        std::ofstream out(next, std::ios::trunc);
        out << "new\n";
    }
    std::filesystem::rename(next, replaced, error);
    if (error) {
        return 4;
    }
    const std::filesystem::path service = std::filesystem::path(program) / "taskwarden";
    const std::filesystem::path newService = std::filesystem::path(program) / "taskwarden.new";
    if (std::filesystem::exists(service, error)) {
        std::filesystem::copy_file(service, newService, std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return 4;
        }
        std::filesystem::permissions(newService, std::filesystem::status(service).permissions(), error);
        std::filesystem::rename(newService, service, error);
        if (error) {
            return 4;
        }
    }
    if (!clean.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(clean, error)) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    return 0;
}
