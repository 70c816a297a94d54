// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/folderlock/linux/ProgramFolderLockFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/sysio/linux/SystemCalls.h"

constexpr char ProgramFolderLockFile::kFileName[];
constexpr char ProgramFolderLockFile::kEnvironmentName[];

namespace
{
constexpr std::size_t kEntryBufferSize = 1 << 16;

bool userName(uid_t uid, std::string& name, gid_t& primary)
{
    struct passwd entry = {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(kEntryBufferSize);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return false;
    }
    name = found->pw_name;
    primary = found->pw_gid;
    return true;
}

/** Whether some user but owner has gid as primary group in the user database's file. */
bool othersHavePrimaryGroup(gid_t gid, uid_t owner)
{
    std::FILE* users = std::fopen("/etc/passwd", "re");
    if (!users) {
        return true;
    }
    bool others = false;
    struct passwd entry = {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(kEntryBufferSize);
    while (!others && ::fgetpwent_r(users, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        others = found->pw_gid == gid && found->pw_uid != owner;
    }
    std::fclose(users);
    return others;
}
} // namespace

bool ProgramFolderLockFile::isPrivateGroup(gid_t gid, uid_t owner)
{
    std::string name;
    gid_t primary = 0;
    if (!userName(owner, name, primary)) {
        return false;
    }
    struct group entry = {};
    struct group* found = nullptr;
    std::vector<char> buffer(kEntryBufferSize);
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || name != found->gr_name) {
        return false;
    }
    for (char** member = found->gr_mem; member && *member; ++member) {
        if (name != *member) {
            return false;
        }
    }
    return !othersHavePrimaryGroup(gid, owner);
}

bool ProgramFolderLockFile::othersMayWrite(const struct stat& folder)
{
    if ((folder.st_mode & S_IWOTH) != 0) {
        return true;
    }
    return (folder.st_mode & S_IWGRP) != 0 && !isPrivateGroup(folder.st_gid, folder.st_uid);
}

int ProgramFolderLockFile::open(int folderFd, std::string& reason)
{
    struct stat folder = {};
    if (::fstat(folderFd, &folder) != 0) {
        reason = std::string("the folder cannot be examined: ") + std::strerror(errno);
        return -1;
    }
    // Whoever may write the folder may put a lock file of their own in place of this one.
    if (othersMayWrite(folder)) {
        reason = "other users can change the folder";
        return -1;
    }
    const int fd = retryOnInterrupt([&] {
        return ::openat(folderFd, kFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    });
    if (fd < 0) {
        reason = errno == ELOOP ? std::string("its lock file is a link")
            : errno == EISDIR   ? std::string("its lock file is a folder")
                                : std::string("its lock file cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    struct stat lock = {};
    if (::fstat(fd, &lock) != 0 || !S_ISREG(lock.st_mode)) {
        reason = "its lock file is no plain file";
    } else if (lock.st_nlink != 1) {
        reason = "its lock file has a second name";
    } else if (lock.st_uid != folder.st_uid && lock.st_uid != ::geteuid()) {
        reason = "its lock file belongs to another user";
    } else if ((lock.st_mode & 077) != 0) {
        reason = "other users may open its lock file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

ProgramFolderLockFile::Take ProgramFolderLockFile::tryTake(int lockFd, std::string& reason)
{
    const int result = retryOnInterrupt([&] { return ::flock(lockFd, LOCK_EX | LOCK_NB); });
    if (result == 0) {
        return Take::Taken;
    }
    if (errno == EWOULDBLOCK) {
        return Take::Held;
    }
    reason = std::string("its lock cannot be taken: ") + std::strerror(errno);
    return Take::Unusable;
}

ProgramFolderLockFile::Take ProgramFolderLockFile::tryTakeFolder(int folderFd, int& lockFd, std::string& reason)
{
    if (lockFd < 0) {
        lockFd = open(folderFd, reason);
        if (lockFd < 0) {
            return Take::Unusable;
        }
    }
    return tryTake(lockFd, reason);
}

std::string ProgramFolderLockFile::identity(int folderFd)
{
    struct stat info = {};
    if (::fstat(folderFd, &info) != 0) {
        return {};
    }
    return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":"
        + std::to_string(static_cast<unsigned long long>(info.st_ino));
}
