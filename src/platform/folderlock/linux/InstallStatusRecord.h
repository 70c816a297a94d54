// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <sys/types.h>

/**
 * One install as the keeper of a program folder's lock records it in ".install-status", readable
 * by every user: the counter, the state, the keeper's process id and start time, the exit code or
 * signal, and the installer's path in hex, on one line. The keeper writes a new record beside the
 * file and renames it into place; a kill between the two leaves the new record beside the old, and
 * the reader takes the later of them, so no kill leaves a state the keeper had already left behind.
 */
struct InstallStatusRecord
{
    static constexpr char kFileName[] = ".install-status";
    static constexpr char kNewFileName[] = ".install-status.new";

    enum class State
    {
        None,
        Running,
        Exited,
        Signalled,
    };

    /** Counts up with every install; 0 when none was ever recorded. */
    unsigned long long serial = 0;
    State state = State::None;
    long keeperPid = 0;
    /** When the keeper started, in clock ticks after boot; 0 in a record that does not say. */
    unsigned long long keeperStart = 0;
    /** The exit code, or the signal that ended the program. */
    long value = 0;
    /** The program's path as its starter named it, in hex. */
    std::string programHex;

    /** The record of a whole line of text; a state of None when it is no record. */
    static InstallStatusRecord parse(const std::string& text);
    /** The latest record in the open folder. */
    static InstallStatusRecord read(int folderFd);
    /**
     * Writes a record into the open folder: anew beside the file, flushed, renamed into place.
     * Async-signal-safe; the texts are made beforehand.
     */
    static bool write(int folderFd, const char* serial, const char* state, long keeperPid,
        unsigned long long keeperStart, long value, const char* programHex);

    /** Whether the keeper of this record still runs: its process id with its own start time. */
    bool isKeeperAlive() const;

    /** The start time and the parent of a process, as /proc tells them; false when it is gone. Async-signal-safe. */
    static bool processStat(pid_t pid, unsigned long long& start, pid_t& parent);
};
