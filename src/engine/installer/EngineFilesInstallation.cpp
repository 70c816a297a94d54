// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/EngineFilesInstallation.h"

#include <algorithm>
#include <filesystem>

#include "engine/installer/linux/EngineFolder.h"

namespace fs = std::filesystem;

namespace
{

// Refuses absolute and empty names and any part that is empty, '.' or '..'; e.g. 'a/../b' and 'a/'
// (whose last part is empty) are refused.
bool isSafeName(const std::string& name)
{
    const fs::path path(name);
    if (path.is_absolute() || path.empty()) {
        return false;
    }
    return std::none_of(
        path.begin(), path.end(), [](const fs::path& part) { return part.empty() || part == "." || part == ".."; });
}

// Only a final '.so' counts: 'libx.so' does, while 'libx.so.1' has extension '.1' and does not.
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

EngineFilesInstallation::~EngineFilesInstallation() = default;

bool EngineFilesInstallation::install(const std::string& folder, std::string& error)
{
    // Every name is checked before any file is opened or written.
    for (const EnginePayloadEntry& entry : m_entries) {
        if (!isSafeName(entry.name)) {
            error = "the installer names a file outside the folder: " + entry.name;
            return false;
        }
    }
    // Opened before the folder: working in a user's folder, the install drops its own rights.
    m_payload.open(m_installer, std::ios::binary);
    if (!m_payload) {
        error = "cannot read the installer " + m_installer;
        return false;
    }
    m_folder = EngineFolder::open(folder, error);
    if (!m_folder) {
        return false;
    }
    for (const EnginePayloadEntry& entry : m_entries) {
        m_folder->removeLeftovers(entry.name);
    }
    // All temporaries are written before the first rename, so a write failure never leaves a
    // renamed file.
    for (const EnginePayloadEntry& entry : m_entries) {
        if (!writeTemporary(entry, error)) {
            removeWritten();
            return false;
        }
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_folder->replace(m_temporaries[i], m_entries[i].name, error)) {
            removeWritten();
            return false;
        }
    }
    // Emptied once all renames succeeded, leaving nothing listed for removal.
    m_temporaries.clear();
    return true;
}

bool EngineFilesInstallation::writeTemporary(const EnginePayloadEntry& entry, std::string& error)
{
    // Folders that must be made are noted one by one, so that a failure removes just those.
    if (!m_folder->makeFolders(fs::path(entry.name).parent_path().string(), m_createdFolders, error)) {
        return false;
    }
    // clear resets the flags left by the previous entry's read, which would otherwise make seekg
    // fail.
    m_payload.clear();
    m_payload.seekg(static_cast<std::streamoff>(entry.offset));
    std::string temporary;
    const bool written = m_folder->writeTemporary(entry.name, m_payload, entry.size, entry.mode, temporary, error);
    // A temporary is noted even when its write failed, so removeWritten also deletes a partly
    // written file.
    if (!temporary.empty()) {
        m_temporaries.push_back(temporary);
    }
    return written;
}

void EngineFilesInstallation::removeWritten()
{
    for (const std::string& temporary : m_temporaries) {
        m_folder->remove(temporary, false);
    }
    m_temporaries.clear();
    // Folders go in reverse order of creation, children before parents: after 'a' then 'a/b',
    // 'a/b' is removed first.
    for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it) {
        m_folder->remove(*it, true);
    }
    m_createdFolders.clear();
}
