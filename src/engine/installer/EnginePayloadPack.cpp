// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary

// Build tool: makes the engine installer from its program and the engine files.
//   engine_payload_pack OUT INSTALLER NAME=FILE...

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/installer/EnginePayload.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "Usage: engine_payload_pack OUT INSTALLER NAME=FILE...\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 3; i < argc; ++i) {
        const std::string item = argv[i];
        const auto equals = item.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "Not NAME=FILE: %s\n", argv[i]);
            return 2;
        }
        files.emplace_back(item.substr(0, equals), item.substr(equals + 1));
    }
    std::string error;
    if (!writeEnginePayload(argv[1], argv[2], files, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
