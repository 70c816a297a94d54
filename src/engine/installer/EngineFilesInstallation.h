// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/installer/EnginePayload.h"

class EngineFolder;

/**
 * Puts the engine files of an installer into a folder all at once: every file is first written
 * beside its place under a temporary name of its own, and only when all are complete are they
 * renamed into place, the library last. A failure before that removes what it wrote.
 */
class EngineFilesInstallation
{
public:
    EngineFilesInstallation(std::string installer, std::vector<EnginePayloadEntry> entries);
    ~EngineFilesInstallation();

    /** False, with error set and the folder as it was, when the files cannot all be put in place. */
    bool install(const std::string& folder, std::string& error);

private:
    bool writeTemporary(const EnginePayloadEntry& entry, std::string& error);
    void removeWritten();

    std::string m_installer;
    std::vector<EnginePayloadEntry> m_entries;
    std::ifstream m_payload;
    std::unique_ptr<EngineFolder> m_folder;
    std::vector<std::string> m_temporaries;
    std::vector<std::string> m_createdFolders;
};
