// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <vector>

#include "engine/installer/EnginePayload.h"

/**
 * Puts the engine files of an installer into a folder all at once: every file is first written
 * beside its place under a temporary name, and only when all are complete are they renamed into
 * place, the library last. A failure before that removes what it wrote.
 */
class EngineFilesInstallation
{
public:
    EngineFilesInstallation(std::string installer, std::vector<EnginePayloadEntry> entries);

    /** False, with error set and the folder as it was, when the files cannot all be put in place. */
    bool install(const std::string& folder, std::string& error);

private:
    bool writeTemporary(const EnginePayloadEntry& entry, const std::string& target, std::string& error);
    void removeWritten();

    std::string m_installer;
    std::vector<EnginePayloadEntry> m_entries;
    std::vector<std::string> m_temporaries;
    std::vector<std::string> m_createdFolders;
};
