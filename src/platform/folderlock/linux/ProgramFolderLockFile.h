// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

/**
 * The file whose flock is a program folder's lock, and what makes it one: a plain file of the
 * folder's owner that nobody else may open, in a folder nobody else may change. A lock that another
 * installer holds and a lock that cannot be used at all are two different answers.
 */
class ProgramFolderLockFile
{
public:
    static constexpr char kFileName[] = ".install-lock";
    /** The variable that tells a program which folder's lock its keeper holds for it. */
    static constexpr char kEnvironmentName[] = "TAV_PROGRAM_FOLDER_LOCK";

    enum class Take
    {
        Taken,
        /** Another installer holds it. */
        Held,
        /** It can never be taken here; the reason says why. */
        Unusable,
    };

    /**
     * Whether a user other than the folder's owner may add, remove or rename its entries. The
     * owner's private group (isPrivateGroup) is the owner's alone, and its write bit (the usual
     * umask 002 of private groups) lets nobody else in.
     */
    static bool othersMayWrite(const struct stat& folder);
    /**
     * Whether gid is the private group of owner, which nobody else can hold by any means: every
     * entry of the group database with gid is named as the owner and lists nobody else, no other
     * user has it as primary group, and the shadow group file lists nobody else as its member or
     * administrator. False whenever one of the databases cannot be read whole.
     */
    static bool isPrivateGroup(gid_t gid, uid_t owner);
    /** Opens the lock file of the open folder, made when missing; -1 with reason when it is unusable. */
    static int open(int folderFd, std::string& reason);
    /** Tries once to take the lock of the open lock file lockFd; never blocks. */
    static Take tryTake(int lockFd, std::string& reason);
    /** Opens the lock file of the open folder and tries once to take it into lockFd (-1 unless taken). */
    static Take tryTakeFolder(int folderFd, int& lockFd, std::string& reason);
    /** "device:inode" of the open folder: what the variable names. Empty when unknown. */
    static std::string identity(int folderFd);
};
