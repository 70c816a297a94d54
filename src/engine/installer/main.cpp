// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// The browser engine's installer: puts the engine library and its data files, which it carries,
// into the folder given with /DIR. It shows no window; /VERYSILENT also keeps it from printing
// its progress, and /NORESTART and /SUPPRESSMSGBOXES are accepted for the callers that pass them.
// Exit codes: 0 installed, 1 not installed, 2 bad command line.

#include <cstdio>
#include <string>
#include <strings.h>

#include "engine/installer/EngineFilesInstallation.h"
#include "engine/installer/EnginePayload.h"
#include "engine/installer/linux/EngineFileSync.h"

namespace
{

constexpr int kInstalled = 0;
constexpr int kNotInstalled = 1;
constexpr int kUsage = 2;

bool is(const char* argument, const char* option)
{
    return ::strcasecmp(argument, option) == 0;
}

int usage(const char* message)
{
    std::fprintf(stderr, "%s\nUsage: cef_setup /DIR FOLDER [/VERYSILENT] [/NORESTART] [/SUPPRESSMSGBOXES]\n", message);
    return kUsage;
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (is(argv[i], "/VERYSILENT")) {
            silent = true;
        } else if (is(argv[i], "/NORESTART") || is(argv[i], "/SUPPRESSMSGBOXES") || is(argv[i], "/SILENT")) {
            // Nothing to restart and no message boxes to show.
        } else if (is(argv[i], "/DIR")) {
            if (i + 1 >= argc) {
                return usage("/DIR needs a folder");
            }
            folder = argv[++i];
        } else if (::strncasecmp(argv[i], "/DIR=", 5) == 0) {
            folder = argument.substr(5);
        } else {
            return usage(("Unknown option: " + argument).c_str());
        }
    }
    if (folder.empty()) {
        return usage("No folder given");
    }

    std::vector<EnginePayloadEntry> entries;
    std::string error;
    const std::string self = engineInstallerSelfPath();
    if (!readEnginePayload(self, entries, error) || entries.empty()) {
        std::fprintf(stderr, "Browser engine not installed: %s\n", error.empty() ? "no files" : error.c_str());
        return kNotInstalled;
    }
    if (!silent) {
        std::printf("Installing the browser engine into %s\n", folder.c_str());
    }
    EngineFilesInstallation installation(self, entries);
    if (!installation.install(folder, error)) {
        std::fprintf(stderr, "Browser engine not installed: %s\n", error.c_str());
        return kNotInstalled;
    }
    if (!silent) {
        std::printf("Installed %zu files\n", entries.size());
    }
    return kInstalled;
}
