// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/UserFileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include <QFile>

#include "platform/sysio/linux/SystemCalls.h"

namespace
{
/** The group of a user the user database does not know: the overflow group, which grants nothing. */
constexpr gid_t kNoGroup = 65534;

/** The groups a user holds at log-on; false when they cannot be read. */
bool userGroups(uid_t uid, gid_t& primary, std::vector<gid_t>& groups)
{
    // The C library opens these by name and would wait on a FIFO put there.
    if (!isPlainFileOrMissing("/etc/passwd") || !isPlainFileOrMissing("/etc/group")) {
        return false;
    }
    struct passwd entry = {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(1 << 16);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0) {
        return false;
    }
    if (!found) {
        primary = kNoGroup;
        groups.clear();
        return true;
    }
    primary = found->pw_gid;
    int count = 64;
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(found->pw_name, primary, groups.data(), &count) < 0) {
            return false;
        }
    }
    groups.resize(static_cast<std::size_t>(count));
    return true;
}

/**
 * Opens path as its sender would reach it, never through a magic link of /proc (a descriptor, a
 * working or root folder, a program's file): followed here, /proc/self and /dev/fd are the service's
 * own, whose open files include other users' programs. A file of /proc itself is no program and no
 * folder to install into either.
 */
FileDescriptor openWithoutMagicLinks(const QString& path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    // A NUL would end the path early: the file opened would not be the one named.
    if (name.isEmpty() || name.contains('\0')) {
        errno = ENOENT;
        return FileDescriptor();
    }
    struct open_how how = {};
    how.flags = static_cast<__u64>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_NO_MAGICLINKS;
    int fd = -1;
    do {
        fd = static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, name.constData(), &how, sizeof how));
    } while (fd < 0 && errno == EINTR);
    // A kernel without the call answers nothing about the file: the service cannot look, as when
    // it cannot take on the user's rights.
    if (fd < 0 && errno == ENOSYS) {
        errno = EAGAIN;
    }
    FileDescriptor opened(fd);
    struct statfs where = {};
    if (opened.isValid() && (::fstatfs(opened.get(), &where) != 0 || where.f_type == PROC_SUPER_MAGIC)) {
        errno = EACCES;
        return FileDescriptor();
    }
    return opened;
}

/** The kernel's own call: the C library's would change the groups of every thread. */
bool setThreadGroups(const std::vector<gid_t>& groups)
{
    return ::syscall(SYS_setgroups, groups.size(), groups.data()) == 0;
}

/**
 * The calling thread's effective capabilities, set aside while this object lives: a file-system
 * identity alone leaves some (tracing others' processes, which opens /proc/<pid>/cwd) that the
 * user does not have.
 */
class ThreadCapabilities
{
public:
    ThreadCapabilities() = default;
    ~ThreadCapabilities()
    {
        restore();
    }
    ThreadCapabilities(const ThreadCapabilities&) = delete;
    ThreadCapabilities& operator=(const ThreadCapabilities&) = delete;

    /** Clears the effective set of this thread alone; false when that failed. */
    bool drop()
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0) {
            return false;
        }
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) {
            none[i] = m_saved[i];
            none[i].effective = 0;
        }
        m_dropped = true;
        return ::syscall(SYS_capset, &header, none) == 0;
    }

    /** Raises again what drop cleared; false when that failed. */
    bool restore()
    {
        if (!m_dropped) {
            return true;
        }
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        m_dropped = ::syscall(SYS_capset, &header, m_saved) != 0;
        return !m_dropped;
    }

private:
    bool m_dropped = false;
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
};

/** A user's file-system identity, worn by the calling thread while this object lives. */
class ThreadFileIdentity
{
public:
    ThreadFileIdentity() = default;
    ~ThreadFileIdentity()
    {
        giveBack();
    }
    ThreadFileIdentity(const ThreadFileIdentity&) = delete;
    ThreadFileIdentity& operator=(const ThreadFileIdentity&) = delete;

    bool take(uid_t uid)
    {
        gid_t gid = 0;
        std::vector<gid_t> groups;
        const int count = ::getgroups(0, nullptr);
        if (count < 0 || !userGroups(uid, gid, groups)) {
            return false;
        }
        m_groups.resize(static_cast<std::size_t>(count));
        if (::getgroups(count, m_groups.data()) != count) {
            return false;
        }
        // An id that cannot be set reads back unchanged: setting -1 only reads it.
        m_fsgid = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
        m_taken = true;
        if (!setThreadGroups(groups)) {
            return false;
        }
        ::setfsgid(gid);
        // The user's id last: from then on the thread has no right the user lacks.
        ::setfsuid(uid);
        return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == gid
            && static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == uid;
    }

    /** Back to the process's own identity; false when that failed. */
    bool giveBack()
    {
        if (!m_taken) {
            return true;
        }
        const uid_t own = ::geteuid();
        ::setfsuid(own);
        ::setfsgid(m_fsgid);
        m_taken = !(static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == own
            && static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == m_fsgid && setThreadGroups(m_groups));
        return !m_taken;
    }

private:
    bool m_taken = false;
    gid_t m_fsgid = 0;
    std::vector<gid_t> m_groups;
};
} // namespace

FileDescriptor UserFileAccess::openRegularFile(const QString& path, quint32 uid)
{
    return openAs(uid, [&path] {
        // A path-only descriptor reads nothing and opens no device; the file is then reopened
        // through the service's own descriptor of it, so the file read is the one looked at.
        const FileDescriptor located = openWithoutMagicLinks(path, O_PATH);
        struct stat info = {};
        if (!located.isValid() || ::fstat(located.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
            return FileDescriptor();
        }
        const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(located.get());
        int fd = -1;
        do {
            fd = ::open(reopen.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        return FileDescriptor(fd);
    });
}

FileDescriptor UserFileAccess::openFolder(const QString& path, quint32 uid)
{
    return openAs(uid, [&path] { return openWithoutMagicLinks(path, O_RDONLY | O_DIRECTORY); });
}

FileDescriptor UserFileAccess::openAs(quint32 uid, const std::function<FileDescriptor()>& open)
{
    const auto user = static_cast<uid_t>(uid);
    if (user == ::geteuid()) {
        return open();
    }
    if (::geteuid() != 0) {
        return FileDescriptor();
    }
    // Given back in the reverse order: the identity needs the capability to change ids.
    // A failure to change the thread's rights is the service's, told as EAGAIN: no answer about
    // the file, which was never looked at as its user.
    ThreadFileIdentity identity;
    ThreadCapabilities capabilities;
    if (!identity.take(user) || !capabilities.drop()) {
        errno = EAGAIN;
        return FileDescriptor();
    }
    FileDescriptor opened = open();
    const int openError = errno;
    // Whatever follows on this thread needs the service's own rights again; without them it
    // must not go on with what it opened.
    if (!capabilities.restore() || !identity.giveBack()) {
        errno = EAGAIN;
        return FileDescriptor();
    }
    errno = openError;
    return opened;
}
