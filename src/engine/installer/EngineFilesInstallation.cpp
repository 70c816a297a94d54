// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/EngineFilesInstallation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/installer/linux/EngineFileSync.h"

namespace fs = std::filesystem;

namespace
{

constexpr std::size_t kChunkSize = 1 << 16;

bool isSafeName(const std::string& name)
{
    const fs::path path(name);
    if (path.is_absolute() || path.empty()) {
        return false;
    }
    return std::none_of(
        path.begin(), path.end(), [](const fs::path& part) { return part.empty() || part == "." || part == ".."; });
}

bool isLibrary(const EnginePayloadEntry& entry)
{
    return fs::path(entry.name).extension() == ".so";
}

} // namespace

EngineFilesInstallation::EngineFilesInstallation(std::string installer, std::vector<EnginePayloadEntry> entries)
    : m_installer(std::move(installer))
    , m_entries(std::move(entries))
{
    // The engine counts as present once its library is; so the library comes into place last.
    std::stable_partition(
        m_entries.begin(), m_entries.end(), [](const EnginePayloadEntry& entry) { return !isLibrary(entry); });
}

bool EngineFilesInstallation::install(const std::string& folder, std::string& error)
{
    std::error_code code;
    if (!fs::is_directory(folder, code)) {
        error = "the folder " + folder + " does not exist";
        return false;
    }
    for (const EnginePayloadEntry& entry : m_entries) {
        if (!isSafeName(entry.name)) {
            error = "the installer names a file outside the folder: " + entry.name;
            removeWritten();
            return false;
        }
        if (!writeTemporary(entry, (fs::path(folder) / entry.name).string(), error)) {
            removeWritten();
            return false;
        }
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const fs::path target = fs::path(folder) / m_entries[i].name;
        fs::rename(m_temporaries[i], target, code);
        if (code) {
            error = "cannot put " + target.string() + " in place: " + code.message();
            removeWritten();
            return false;
        }
        syncEngineFile(target.parent_path().string());
    }
    m_temporaries.clear();
    return true;
}

bool EngineFilesInstallation::writeTemporary(
    const EnginePayloadEntry& entry, const std::string& target, std::string& error)
{
    const fs::path path(target);
    std::error_code code;
    // Folders that must be made are noted one by one, so that a failure removes just those.
    std::vector<fs::path> missing;
    for (fs::path parent = path.parent_path(); !fs::exists(parent, code); parent = parent.parent_path()) {
        missing.push_back(parent);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, code)) {
            error = "cannot make the folder " + it->string() + (code ? ": " + code.message() : std::string());
            return false;
        }
        m_createdFolders.push_back(it->string());
    }
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".installing");
    std::ifstream in(m_installer, std::ios::binary);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + temporary.string();
        return false;
    }
    m_temporaries.push_back(temporary.string());
    in.seekg(static_cast<std::streamoff>(entry.offset));
    std::vector<char> buffer(kChunkSize);
    for (std::uint64_t left = entry.size; left > 0;) {
        const auto chunk = static_cast<std::streamsize>(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), chunk) || !out.write(buffer.data(), chunk)) {
            error = "cannot write " + temporary.string();
            return false;
        }
        left -= static_cast<std::uint64_t>(chunk);
    }
    out.close();
    if (!out || !syncEngineFile(temporary.string())) {
        error = "cannot write " + temporary.string();
        return false;
    }
    fs::permissions(temporary, static_cast<fs::perms>(entry.mode), code);
    if (code) {
        error = "cannot set the mode of " + temporary.string() + ": " + code.message();
        return false;
    }
    return true;
}

void EngineFilesInstallation::removeWritten()
{
    std::error_code code;
    for (const std::string& temporary : m_temporaries) {
        fs::remove(temporary, code);
    }
    m_temporaries.clear();
    for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it) {
        fs::remove(*it, code);
    }
    m_createdFolders.clear();
}
