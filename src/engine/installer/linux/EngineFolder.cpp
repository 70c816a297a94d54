// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/linux/EngineFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kescl/admintasks/AdminTaskClientUid.h"
#include "platform/folderlock/linux/InstallStatusRecord.h"
#include "platform/folderlock/linux/ProgramFolderLockFile.h"
#include "platform/sysio/linux/SystemCalls.h"

namespace
{

constexpr char kTemporarySuffix[] = ".installing";
constexpr mode_t kFolderMode = 0755;
constexpr std::size_t kChunkSize = 1 << 16;
constexpr int kNameAttempts = 16;
/** The program file that makes a folder a program folder of tavdesk. */
constexpr char kProgramFileName[] = "tavdesk";

/** Closes a descriptor when it goes out of scope. */
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const
    {
        return m_fd;
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

int openFolderAt(int parent, const char* name)
{
    return retryOnInterrupt([&] { return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
}

std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

/** Whether someone other than the folder's owner may remove or rename its entries. */
bool othersMayChange(const struct stat& info)
{
    // In a sticky folder others may only add names, never move one they do not own.
    return ProgramFolderLockFile::othersMayWrite(info) && (info.st_mode & S_ISVTX) == 0;
}

/**
 * Whether no user but the target's owner (and the superuser) can change the target, the last of
 * chain, or any folder above it. What it reads of the group databases depends on who asks: only
 * the superuser sees the shadow group file.
 */
bool onlyOwnerMayChange(const std::vector<struct stat>& chain, const std::string& path, std::string& error)
{
    const struct stat& target = chain.back();
    if (ProgramFolderLockFile::othersMayWrite(target)) {
        error = "the folder " + path + " can be changed by other users";
        return false;
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const bool trustedOwner = chain[i].st_uid == 0 || chain[i].st_uid == target.st_uid;
        if (!trustedOwner || othersMayChange(chain[i])) {
            error = "the folder " + path + " lies in a folder other users can change";
            return false;
        }
    }
    return true;
}

/**
 * Opens the folder one name at a time from the root without following a link, and only when no
 * user but its owner (and the superuser) can change it or any folder above it; chain gets what
 * each folder on the way was when it was opened.
 */
int openTrustedFolder(const std::string& path, std::vector<struct stat>& chain, std::string& error)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        error = "the folder " + path + " does not exist";
        return -1;
    }
    const std::string canonical = resolved;
    std::free(resolved);
    Descriptor folder(openFolderAt(AT_FDCWD, "/"));
    chain.assign(1, {});
    if (folder.get() < 0 || ::fstat(folder.get(), &chain.back()) != 0) {
        error = "cannot open the root folder";
        return -1;
    }
    for (const std::string& part : components(canonical)) {
        folder.reset(openFolderAt(folder.get(), part.c_str()));
        chain.emplace_back();
        if (folder.get() < 0 || ::fstat(folder.get(), &chain.back()) != 0) {
            // Changed since it was resolved: only a folder someone else can change does that.
            error = "the folder " + path + " does not exist or changed while it was opened";
            return -1;
        }
    }
    return onlyOwnerMayChange(chain, path, error) ? folder.release() : -1;
}

/** A user's name and primary group, as the user database has them. */
struct UserEntry
{
    std::string name;
    gid_t gid = 0;
};

bool lookUpUser(uid_t uid, UserEntry& user)
{
    struct passwd entry = {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(1 << 16);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return false;
    }
    user.name = found->pw_name;
    user.gid = found->pw_gid;
    return true;
}

/** Takes on the identity of the folder's owner for good: its uid, its group and its groups. */
bool becomeUser(uid_t uid, std::string& error)
{
    UserEntry user;
    if (!lookUpUser(uid, user)) {
        error = "the folder's owner " + std::to_string(uid) + " is no known user";
        return false;
    }
    const gid_t gid = user.gid;
    if (::initgroups(user.name.c_str(), gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0
        || ::setuid(0) == 0) {
        error = "cannot take on the identity of the folder's owner";
        return false;
    }
    return true;
}

/**
 * The user an install as the superuser is for: the sender of the task when the task service
 * started it (the service sets the variable itself), else whoever started it. A value that is no
 * user id makes it nobody's, and so refused.
 */
bool askingUser(uid_t& asker)
{
    const char* value = std::getenv(kAdminTaskClientUidVariable);
    if (!value) {
        asker = ::getuid();
        return true;
    }
    // Decimal digits only: strtoul would take a sign, blanks and wrap-around.
    constexpr std::size_t kMaxDigits = 10;
    const std::size_t length = std::strlen(value);
    if (length == 0 || length > kMaxDigits || std::strspn(value, "0123456789") != length) {
        return false;
    }
    const unsigned long long uid = std::strtoull(value, nullptr, 10);
    if (uid >= static_cast<unsigned long long>(static_cast<uid_t>(-1))) {
        return false;
    }
    asker = static_cast<uid_t>(uid);
    return true;
}

/**
 * Another user's effective identity, worn for a while by the superuser and then given back: the
 * real and saved ids stay root's, so what is opened in between is what that user could open.
 */
class BorrowedIdentity
{
public:
    BorrowedIdentity() = default;
    ~BorrowedIdentity()
    {
        giveBack();
    }
    BorrowedIdentity(const BorrowedIdentity&) = delete;
    BorrowedIdentity& operator=(const BorrowedIdentity&) = delete;

    bool take(uid_t uid)
    {
        if (uid == 0) {
            return true;
        }
        UserEntry user;
        const int count = ::getgroups(0, nullptr);
        if (!lookUpUser(uid, user) || count < 0) {
            return false;
        }
        m_groups.resize(static_cast<std::size_t>(count));
        if (::getgroups(count, m_groups.data()) != count) {
            return false;
        }
        m_gid = ::getegid();
        m_taken = true;
        return ::initgroups(user.name.c_str(), user.gid) == 0 && ::setresgid(-1, user.gid, -1) == 0
            && ::setresuid(-1, uid, -1) == 0;
    }

    /** Back to the superuser's own identity; false when that failed, and nothing may go on. */
    bool giveBack()
    {
        if (!m_taken) {
            return true;
        }
        m_taken = !(::setresuid(-1, 0, -1) == 0 && ::setresgid(-1, m_gid, -1) == 0
            && ::setgroups(m_groups.size(), m_groups.data()) == 0);
        return !m_taken;
    }

private:
    bool m_taken = false;
    gid_t m_gid = 0;
    std::vector<gid_t> m_groups;
};

/**
 * Whether the opened folder holds tavdesk: the program file as a regular file of the folder's
 * owner that its owner may run, looked at in the folder itself, never through a link. Nobody but
 * that owner (and the superuser) can have put it there.
 */
bool holdsProgram(int folder, uid_t owner)
{
    struct stat program = {};
    return ::fstatat(folder, kProgramFileName, &program, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(program.st_mode)
        && program.st_uid == owner && (program.st_mode & S_IXUSR) != 0;
}

/**
 * Opens, as the superuser, a folder to install into for the user who asked: only a program folder
 * of tavdesk that belongs to root or to that user, and that user can reach. The path is walked
 * with the asking user's rights, so a folder hidden from that user is not found at all. Every
 * refusal gives the same error, so that the answer tells nothing about folders the user cannot see.
 */
int openAskersProgramFolder(const std::string& path, uid_t& owner, std::string& error)
{
    uid_t asker = 0;
    Descriptor folder(-1);
    std::vector<struct stat> chain;
    std::string reason;
    if (askingUser(asker)) {
        BorrowedIdentity identity;
        if (identity.take(asker)) {
            folder.reset(openTrustedFolder(path, chain, reason));
        }
        if (!identity.giveBack()) {
            folder.reset(-1);
        }
    }
    // The way judged again as the superuser: whether others hold a folder's group is only known in
    // full to root (the shadow group file is root's alone), and the borrowed identity, like the
    // owner's once taken, passes over what it cannot read.
    if (folder.get() >= 0 && !onlyOwnerMayChange(chain, path, reason)) {
        folder.reset(-1);
    }
    owner = folder.get() >= 0 ? chain.back().st_uid : 0;
    if (folder.get() < 0 || (owner != 0 && owner != asker) || !holdsProgram(folder.get(), owner)) {
        error = "the folder " + path + " is missing or no program folder of tavdesk to install into";
        return -1;
    }
    return folder.release();
}

constexpr int kLockWaitSeconds = 300;
constexpr useconds_t kLockPollMicroseconds = 100000;
constexpr int kMaxForebears = 64;

/** Where this program runs under a lock its starter holds: the folder the variable names, or none. */
enum class LockedBy
{
    Nobody,
    ThisFolder,
    OtherFolder,
};

/**
 * Whether this program was started under the lock of the folder: its starter named the folder in
 * the environment, and the keeper the folder's status names as running is one of its forebears,
 * the very process that started when the record says. A lock named for another folder is held for
 * an install of that folder alone.
 */
LockedBy lockedBy(int folder)
{
    const char* named = std::getenv(ProgramFolderLockFile::kEnvironmentName);
    if (!named) {
        return LockedBy::Nobody;
    }
    if (named != ProgramFolderLockFile::identity(folder)) {
        return LockedBy::OtherFolder;
    }
    const InstallStatusRecord record = InstallStatusRecord::read(folder);
    if (record.state != InstallStatusRecord::State::Running || record.keeperPid <= 1) {
        return LockedBy::Nobody;
    }
    pid_t forebear = ::getppid();
    for (int i = 0; i < kMaxForebears && forebear > 1; ++i) {
        unsigned long long start = 0;
        pid_t parent = 0;
        if (!InstallStatusRecord::processStat(forebear, start, parent)) {
            return LockedBy::Nobody;
        }
        if (forebear == record.keeperPid) {
            return record.keeperStart == 0 || start == record.keeperStart ? LockedBy::ThisFolder : LockedBy::Nobody;
        }
        forebear = parent;
    }
    return LockedBy::Nobody;
}

/** Takes the folder's lock into lock, waiting a bounded time for an install that runs. */
bool lockFolder(int folder, Descriptor& lock, std::string& error)
{
    int fd = -1;
    for (int waited = 0;; ++waited) {
        std::string reason;
        const ProgramFolderLockFile::Take take = ProgramFolderLockFile::tryTakeFolder(folder, fd, reason);
        if (lock.get() != fd) {
            lock.reset(fd);
        }
        if (take == ProgramFolderLockFile::Take::Taken) {
            return true;
        }
        // Waiting would change nothing: the lock can never be taken here.
        if (take == ProgramFolderLockFile::Take::Unusable) {
            error = "its install lock cannot be used: " + reason;
            return false;
        }
        if (waited >= kLockWaitSeconds * 10) {
            error = "another installation into it still runs";
            return false;
        }
        ::usleep(kLockPollMicroseconds);
    }
}

std::string uniqueTag()
{
    std::random_device random;
    char tag[32];
    std::snprintf(tag, sizeof tag, "%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(random()));
    return tag;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

EngineFolder::EngineFolder(int fd, int lockFd)
    : m_fd(fd)
    , m_lockFd(lockFd)
{
}

EngineFolder::~EngineFolder()
{
    // Closing the lock's descriptor lets the next install of this folder go on.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
    ::close(m_fd);
}

std::unique_ptr<EngineFolder> EngineFolder::open(const std::string& path, std::string& error)
{
    Descriptor folder(-1);
    uid_t owner = 0;
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
        folder.reset(openAskersProgramFolder(path, owner, error));
        if (folder.get() < 0) {
            return nullptr;
        }
    } else {
        const int fd = retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
        folder.reset(fd);
        if (folder.get() < 0) {
            error = "the folder " + path + " does not exist";
            return nullptr;
        }
    }
    // Started under the lock of this very folder, by a starter that holds it for us: taking it
    // again would wait for ourselves. Started under another folder's lock, whoever holds that one
    // holds it for an install of that folder: one of this folder would keep it, and everyone
    // waiting for it, for as long as this folder's own lock is kept from us. Decided while this
    // process is still the superuser's: once it is the owner's, the owner may stop it, and with it
    // whatever its starter holds.
    Descriptor lock(-1);
    const LockedBy locked = lockedBy(folder.get());
    if (locked == LockedBy::OtherFolder) {
        error = "cannot install into the folder " + path + ": this install runs under the lock of another folder";
        return nullptr;
    }
    // A user's own program folder: what the superuser would write there, the user could
    // redirect, so the user's own rights are all the install gets.
    if (superuser && owner != 0 && !becomeUser(owner, error)) {
        return nullptr;
    }
    if (locked == LockedBy::Nobody && !lockFolder(folder.get(), lock, error)) {
        error = "cannot lock the folder " + path + ": " + error;
        return nullptr;
    }
    const int lockFd = lock.release();
    return std::unique_ptr<EngineFolder>(new EngineFolder(folder.release(), lockFd));
}

bool EngineFolder::makeFolders(const std::string& folder, std::vector<std::string>& created, std::string& error)
{
    Descriptor current(openFolderAt(m_fd, "."));
    std::string relative;
    for (const std::string& part : components(folder)) {
        relative += relative.empty() ? part : "/" + part;
        int next = openFolderAt(current.get(), part.c_str());
        if (next < 0 && errno == ENOENT && current.get() >= 0) {
            if (::mkdirat(current.get(), part.c_str(), kFolderMode) != 0) {
                error = "cannot make the folder " + relative + ": " + std::strerror(errno);
                return false;
            }
            created.push_back(relative);
            next = openFolderAt(current.get(), part.c_str());
        }
        current.reset(next);
        if (current.get() < 0) {
            error = "cannot open the folder " + relative + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

void EngineFolder::removeLeftovers(const std::string& file)
{
    std::string name;
    Descriptor parent(openParent(file, name));
    if (parent.get() < 0) {
        return;
    }
    // The lock is held: nothing of this pattern belongs to an install still running.
    DIR* entries = ::fdopendir(openFolderAt(parent.get(), "."));
    if (!entries) {
        return;
    }
    const std::string start = "." + name + ".";
    std::vector<std::string> leftovers;
    while (const struct dirent* entry = ::readdir(entries)) {
        const std::string entryName = entry->d_name;
        if (entryName.compare(0, start.size(), start) == 0 && endsWith(entryName, kTemporarySuffix)) {
            leftovers.push_back(entryName);
        }
    }
    ::closedir(entries);
    for (const std::string& leftover : leftovers) {
        ::unlinkat(parent.get(), leftover.c_str(), 0);
    }
}

bool EngineFolder::writeTemporary(const std::string& file, std::istream& in, std::uint64_t size, std::uint32_t mode,
    std::string& temporary, std::string& error)
{
    std::string name;
    Descriptor parent(openParent(file, name));
    if (parent.get() < 0) {
        error = "cannot open the folder of " + file + ": " + std::strerror(errno);
        return false;
    }
    // A name of its own, made new: nothing planted under it is ever opened or written through.
    std::string temporaryName;
    Descriptor out(-1);
    for (int attempt = 0; attempt < kNameAttempts && out.get() < 0; ++attempt) {
        temporaryName = "." + name + "." + uniqueTag() + kTemporarySuffix;
        const int fd = retryOnInterrupt([&] {
            return ::openat(
                parent.get(), temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
        out.reset(fd);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (out.get() < 0) {
        error = "cannot write beside " + file + ": " + std::strerror(errno);
        return false;
    }
    temporary = folderOf(file) + temporaryName;
    std::vector<char> buffer(kChunkSize);
    for (std::uint64_t left = size; left > 0;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (!in.read(buffer.data(), static_cast<std::streamsize>(chunk))
            || !writeAll(out.get(), buffer.data(), chunk)) {
            error = "cannot write " + temporary;
            return false;
        }
        left -= chunk;
    }
    // The mode goes on the open file: a name can be swapped between a write and a chmod.
    if (::fchmod(out.get(), static_cast<mode_t>(mode)) != 0 || ::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool EngineFolder::replace(const std::string& temporary, const std::string& file, std::string& error)
{
    std::string name;
    Descriptor parent(openParent(file, name));
    const std::string temporaryName = temporary.substr(folderOf(temporary).size());
    if (parent.get() < 0 || folderOf(temporary) != folderOf(file)
        || ::renameat(parent.get(), temporaryName.c_str(), parent.get(), name.c_str()) != 0) {
        error = "cannot put " + file + " in place: " + std::strerror(errno);
        return false;
    }
    ::fsync(parent.get());
    return true;
}

void EngineFolder::remove(const std::string& path, bool isFolder)
{
    std::string name;
    Descriptor parent(openParent(path, name));
    if (parent.get() >= 0) {
        ::unlinkat(parent.get(), name.c_str(), isFolder ? AT_REMOVEDIR : 0);
    }
}

int EngineFolder::openParent(const std::string& path, std::string& name) const
{
    std::vector<std::string> parts = components(path);
    if (parts.empty()) {
        errno = EINVAL;
        return -1;
    }
    name = parts.back();
    parts.pop_back();
    Descriptor folder(openFolderAt(m_fd, "."));
    for (const std::string& part : parts) {
        if (folder.get() < 0) {
            break;
        }
        folder.reset(openFolderAt(folder.get(), part.c_str()));
    }
    return folder.release();
}
