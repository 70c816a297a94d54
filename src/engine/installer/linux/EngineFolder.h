// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

/**
 * The folder the engine goes into, opened once and then worked in through its descriptor only:
 * no name in it is followed as a link or reached by a path someone could swap. Run by the
 * superuser it takes only a program folder of tavdesk, of root or of the user who asked, that no
 * other user can change, and works in that user's own folder as that user. Holds the program
 * folder's lock while it lives (unless it runs under its starter's lock of the same folder), so
 * installs of one folder never meet.
 */
class EngineFolder
{
public:
    ~EngineFolder();
    EngineFolder(const EngineFolder&) = delete;
    EngineFolder& operator=(const EngineFolder&) = delete;

    /**
     * Opens path and waits a bounded time for its lock; null, with error set and nothing written,
     * when it may not be used or another install keeps it.
     */
    static std::unique_ptr<EngineFolder> open(const std::string& path, std::string& error);

    /** Makes the missing folders of the relative path folder, noting each one made in created. */
    bool makeFolders(const std::string& folder, std::vector<std::string>& created, std::string& error);
    /** Removes what an install that was killed left of the relative file's temporary copies. */
    void removeLeftovers(const std::string& file);
    /**
     * Writes size bytes of in to a new temporary file beside the relative file, with mode, and
     * flushes it; temporary is its relative path.
     */
    bool writeTemporary(const std::string& file, std::istream& in, std::uint64_t size, std::uint32_t mode,
        std::string& temporary, std::string& error);
    /** Renames the relative temporary over the relative file, both in one folder, and flushes that folder. */
    bool replace(const std::string& temporary, const std::string& file, std::string& error);
    /** Removes a relative file, or an empty relative folder; a link is removed, never followed. */
    void remove(const std::string& path, bool isFolder);

private:
    EngineFolder(int fd, int lockFd);
    /** The folder that holds the relative path, opened; -1 when it is missing or not a plain folder. */
    int openParent(const std::string& path, std::string& name) const;

    int m_fd = -1;
    int m_lockFd = -1;
};
