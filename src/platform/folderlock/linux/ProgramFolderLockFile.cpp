// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/folderlock/linux/ProgramFolderLockFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gshadow.h>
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
constexpr std::size_t kMaxEntryBufferSize = 1 << 24;
/** Where the group passwords, members and administrators of the shadow suite live. */
constexpr char kShadowGroupFile[] = "/etc/gshadow";
/** The files of the user and group databases, which the C library opens by name itself. */
constexpr char kUserFile[] = "/etc/passwd";
constexpr char kGroupFile[] = "/etc/group";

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

/** Reads entries of a database until its end with next, growing the buffer as they need; false when it could not. */
template <typename Next>
bool readWhole(Next next)
{
    std::vector<char> buffer(kEntryBufferSize);
    for (;;) {
        const int result = next(buffer);
        if (result == 0) {
            continue;
        }
        if (result == ERANGE && buffer.size() < kMaxEntryBufferSize) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return result == ENOENT;
    }
}

/** Whether a member list holds anyone but name. */
bool othersListed(char** members, const std::string& name)
{
    for (char** member = members; member && *member; ++member) {
        if (name != *member) {
            return true;
        }
    }
    return false;
}

/**
 * Whether nobody but the owner, name, can hold gid through the group database: every entry with
 * gid, however many there are, is named name and lists no one else. False as well when there is
 * no such entry or the whole database cannot be read.
 */
bool groupEntriesOwnersAlone(gid_t gid, const std::string& name)
{
    bool found = false;
    bool others = false;
    ::setgrent();
    const bool whole = readWhole([&](std::vector<char>& buffer) {
        struct group entry = {};
        struct group* read = nullptr;
        const int result = ::getgrent_r(&entry, buffer.data(), buffer.size(), &read);
        if (result == 0 && read && read->gr_gid == gid) {
            found = true;
            others = others || name != read->gr_name || othersListed(read->gr_mem, name);
        }
        return result != 0 ? result : read ? 0 : ENOENT;
    });
    ::endgrent();
    return whole && found && !others;
}

/** Whether some user but owner has gid as primary group; true too when the user database cannot be read whole. */
bool othersHavePrimaryGroup(gid_t gid, uid_t owner)
{
    bool others = false;
    ::setpwent();
    const bool whole = readWhole([&](std::vector<char>& buffer) {
        struct passwd entry = {};
        struct passwd* read = nullptr;
        const int result = ::getpwent_r(&entry, buffer.data(), buffer.size(), &read);
        if (result == 0 && read) {
            others = others || (read->pw_gid == gid && read->pw_uid != owner);
        }
        return result != 0 ? result : read ? 0 : ENOENT;
    });
    ::endpwent();
    return others || !whole;
}

/**
 * Whether the shadow group file lets anyone but name into the group name (as a member, or as an
 * administrator who may add members); true too when it exists and cannot be read whole, except
 * where the system closes it to an ordinary user.
 */
bool othersInShadowGroup(const std::string& name)
{
    // Never waited on: a FIFO there would hold the service's only thread until a writer came.
    const int fd = openPlainFile(kShadowGroupFile);
    std::FILE* shadow = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
    if (!shadow) {
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // The system shows the file to root and its shadow group only, and only the administrator
        // writes it. A user's own program, installing into the user's own folder, can learn no more
        // than that; refusing there would refuse every install under the umask 002 that private
        // groups are made for. Root, which the service is, must read it whole.
        const bool closedToUser = errno == EACCES && ::geteuid() != 0;
        return errno != ENOENT && !closedToUser;
    }
    bool others = false;
    const bool whole = readWhole([&](std::vector<char>& buffer) {
        struct sgrp entry = {};
        struct sgrp* read = nullptr;
        const int result = ::fgetsgent_r(shadow, &entry, buffer.data(), buffer.size(), &read);
        if (result == 0 && read && name == read->sg_namp) {
            others = others || othersListed(read->sg_mem, name) || othersListed(read->sg_adm, name);
        }
        return result != 0 ? result : read ? 0 : ENOENT;
    });
    std::fclose(shadow);
    return others || !whole;
}
} // namespace

bool ProgramFolderLockFile::isPrivateGroup(gid_t gid, uid_t owner)
{
    // The C library opens these by name and would wait on a FIFO put there: looked at first
    // without waiting. Only the administrator can change them, so what it then reads is the same.
    if (!isPlainFileOrMissing(kUserFile) || !isPlainFileOrMissing(kGroupFile)) {
        return false;
    }
    std::string name;
    gid_t primary = 0;
    if (!userName(owner, name, primary)) {
        return false;
    }
    // Every way a user comes to hold a group: an entry of the group database that lists them (any
    // entry with the gid, not the first one found), a primary group, a shadow group membership.
    return groupEntriesOwnersAlone(gid, name) && !othersHavePrimaryGroup(gid, owner) && !othersInShadowGroup(name);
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
