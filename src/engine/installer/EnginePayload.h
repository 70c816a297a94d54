// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/**
 * The engine files that the engine installer carries after its own program code: each file's
 * relative path, mode and bytes, then a trailer that says where they start. Plain C++, so that
 * the installer needs nothing but the C++ library.
 */
struct EnginePayloadEntry
{
    /** Relative path with "/" separators, e.g. "locales/en-US.pak". */
    std::string name;
    /** Permission bits, at most 0755. */
    std::uint32_t mode = 0644;
    /** Where the file's bytes start in the installer. */
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

/** Writes stub followed by the files (relative name, source path) to out. */
bool writeEnginePayload(const std::string& out, const std::string& stub,
    const std::vector<std::pair<std::string, std::string>>& files, std::string& error);

/** Reads the file list of the installer at path; false for a file without a whole payload. */
bool readEnginePayload(const std::string& path, std::vector<EnginePayloadEntry>& entries, std::string& error);
