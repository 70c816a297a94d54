// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/linux/ProgramFolderLockFlock.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "platform/sysio/linux/SystemCalls.h"

constexpr char ProgramFolderLockFlock::kLockFileName[];
constexpr char ProgramFolderLockFlock::kStatusFileName[];

namespace
{
constexpr char kStatusTemporaryName[] = ".install-status.new";
// A record names one program path in hex: far below this.
constexpr qint64 kMaxStatusSize = 64 * 1024;

int retryOpenAt(int folder, const char* name, int flags, mode_t mode = 0)
{
    return retryOnInterrupt([&] { return ::openat(folder, name, flags, mode); });
}

/** A number in decimal, into buffer (at least 24 bytes); async-signal-safe. */
const char* decimal(long value, char* buffer)
{
    char* end = buffer + 23;
    *end = '\0';
    char* at = end;
    const bool negative = value < 0;
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) {
        *--at = '-';
    }
    return at;
}

QByteArray folderIdentity(int folderFd)
{
    struct stat info = {};
    if (::fstat(folderFd, &info) != 0) {
        return {};
    }
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':'
        + QByteArray::number(static_cast<qulonglong>(info.st_ino));
}
} // namespace

ProgramFolderLockFlock::ProgramFolderLockFlock(int folderFd, QString folder)
    : m_folderFd(folderFd)
    , m_folder(std::move(folder))
{
}

ProgramFolderLockFlock::~ProgramFolderLockFlock()
{
    // Never an explicit unlock: a keeper shares this open lock and holds it on by itself.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
    ::close(m_folderFd);
}

std::unique_ptr<ProgramFolderLockFlock> ProgramFolderLockFlock::open(const QString& folder)
{
    if (folder.isEmpty()) {
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(folder);
    const int fd = retryOpenAt(AT_FDCWD, path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<ProgramFolderLockFlock>(new ProgramFolderLockFlock(fd, folder));
}

int ProgramFolderLockFlock::openLockFile() const
{
    struct stat folder = {};
    if (::fstat(m_folderFd, &folder) != 0) {
        return -1;
    }
    // Whoever may write the folder may put a lock file of their own in place of this one.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        qWarning(
            "The program folder %s can be changed by other users: it has no install lock", qUtf8Printable(m_folder));
        return -1;
    }
    const int fd = retryOpenAt(
        m_folderFd, kLockFileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat lock = {};
    const bool sound = ::fstat(fd, &lock) == 0 && S_ISREG(lock.st_mode) && lock.st_nlink == 1
        && (lock.st_uid == folder.st_uid || lock.st_uid == ::geteuid()) && (lock.st_mode & 077) == 0;
    if (!sound) {
        qWarning("The install lock of %s is not a private file of the folder's owner", qUtf8Printable(m_folder));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ProgramFolderLockFlock::tryLock()
{
    if (m_locked) {
        return true;
    }
    if (m_lockFd < 0) {
        m_lockFd = openLockFile();
        if (m_lockFd < 0) {
            return false;
        }
    }
    m_locked = retryOnInterrupt([this] { return ::flock(m_lockFd, LOCK_EX | LOCK_NB); }) == 0;
    return m_locked;
}

bool ProgramFolderLockFlock::isLocked() const
{
    return m_locked;
}

void ProgramFolderLockFlock::prepareKeeper(const QString& program, const QProcessEnvironment& environment)
{
    if (!m_locked) {
        return;
    }
    // Read under the lock: no other keeper writes meanwhile.
    m_serialText = QByteArray::number(readStatus(m_folderFd).serial + 1);
    m_programText = QFile::encodeName(program).toHex();
    // The program learns which lock it runs under from this variable alone, and from nobody else.
    EncodedEnvironment encoded(environment);
    encoded.set(QByteArray(kEnvironmentName), folderIdentity(m_folderFd));
    m_environment = std::move(encoded);
    m_prepared = true;
}

void ProgramFolderLockFlock::keepForProgram() const
{
    if (!m_locked || !m_prepared) {
        return;
    }
    const long keeper = static_cast<long>(::getpid());
    writeStatus("running", keeper, 0);
    // The starter's handler would look for children of its own here, and might take the program's end.
    ::signal(SIGCHLD, SIG_DFL);
    const pid_t program = ::fork();
    if (program == 0) {
        // The program: the lock's descriptor closes as it starts. Should its keeper be killed, the
        // program goes with it rather than run on without the lock; what it starts itself does not.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != static_cast<pid_t>(keeper)) {
            ::_exit(127);
        }
        environ = m_environment.data();
        return;
    }
    // The keeper: it lives as long as the program, whatever its starter and the session go through.
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2}) {
        ::signal(signal, SIG_IGN);
    }
    // The starter sees the program start and end as if the keeper were not there.
    closeOtherDescriptors();
    if (program < 0) {
        writeStatus("exited", keeper, 127);
        ::_exit(127);
    }
    int status = 0;
    if (retryOnInterrupt([&] { return ::waitpid(program, &status, 0); }) < 0) {
        writeStatus("exited", keeper, 127);
        ::_exit(127);
    }
    if (WIFEXITED(status)) {
        writeStatus("exited", keeper, WEXITSTATUS(status));
        ::_exit(WEXITSTATUS(status));
    }
    const int signal = WTERMSIG(status);
    writeStatus("signalled", keeper, signal);
    // Ends by the same signal, without a core of its own.
    const struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    ::_exit(128 + signal);
}

void ProgramFolderLockFlock::writeStatus(const char* state, long pid, long value) const
{
    // Only the owner writes the folder; a name left by a killed keeper is made anew.
    ::unlinkat(m_folderFd, kStatusTemporaryName, 0);
    const int fd = retryOpenAt(
        m_folderFd, kStatusTemporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    char pidText[24];
    char valueText[24];
    const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, m_serialText.constData()) && writeAll(fd, " ")
        && writeAll(fd, state) && writeAll(fd, " ") && writeAll(fd, decimal(pid, pidText)) && writeAll(fd, " ")
        && writeAll(fd, decimal(value, valueText)) && writeAll(fd, " ") && writeAll(fd, m_programText.constData())
        && writeAll(fd, "\n") && ::fsync(fd) == 0;
    ::close(fd);
    if (written) {
        ::renameat(m_folderFd, kStatusTemporaryName, m_folderFd, kStatusFileName);
    } else {
        ::unlinkat(m_folderFd, kStatusTemporaryName, 0);
    }
}

void ProgramFolderLockFlock::closeOtherDescriptors() const
{
    const auto closeRange = [](unsigned int first, unsigned int last) {
        if (::close_range(first, last, 0) == 0) {
            return;
        }
        struct rlimit limit = {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const unsigned int end = static_cast<unsigned int>(std::min<rlim_t>(last, limit.rlim_cur));
        for (unsigned int fd = first; fd <= end && fd < limit.rlim_cur; ++fd) {
            ::close(static_cast<int>(fd));
        }
    };
    const auto low = static_cast<unsigned int>(std::min(m_folderFd, m_lockFd));
    const auto high = static_cast<unsigned int>(std::max(m_folderFd, m_lockFd));
    if (low > 0) {
        closeRange(0, low - 1);
    }
    if (high > low + 1) {
        closeRange(low + 1, high - 1);
    }
    closeRange(high + 1, ~0U);
}

AbstractProgramFolderLock::LastInstall ProgramFolderLockFlock::readStatus(int folderFd)
{
    LastInstall install;
    const int fd = retryOpenAt(folderFd, kStatusFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return install;
    }
    struct stat info = {};
    QByteArray text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxStatusSize) {
        text.resize(static_cast<int>(info.st_size));
        text.resize(static_cast<int>(readUpTo(fd, text.data(), static_cast<std::size_t>(text.size()))));
    }
    ::close(fd);
    const QList<QByteArray> fields = text.trimmed().split(' ');
    if (fields.size() != 5) {
        return install;
    }
    bool serialOk = false;
    bool pidOk = false;
    bool valueOk = false;
    install.serial = fields.at(0).toULongLong(&serialOk);
    install.keeperPid = fields.at(2).toLongLong(&pidOk);
    install.value = fields.at(3).toInt(&valueOk);
    install.program = QFile::decodeName(QByteArray::fromHex(fields.at(4)));
    const QByteArray& state = fields.at(1);
    if (state == "running") {
        install.state = LastInstall::State::Running;
    } else if (state == "exited") {
        install.state = LastInstall::State::Exited;
    } else if (state == "signalled") {
        install.state = LastInstall::State::Signalled;
    }
    if (!serialOk || !pidOk || !valueOk || install.state == LastInstall::State::None) {
        return LastInstall();
    }
    return install;
}

std::unique_ptr<AbstractProgramFolderLock> AbstractProgramFolderLock::create(const QString& folder)
{
    return ProgramFolderLockFlock::open(folder);
}

AbstractProgramFolderLock::LastInstall AbstractProgramFolderLock::lastInstall(const QString& folder)
{
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray path = QFile::encodeName(folder);
    const int fd = retryOpenAt(AT_FDCWD, path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const LastInstall install = ProgramFolderLockFlock::readStatus(fd);
    ::close(fd);
    return install;
}

bool AbstractProgramFolderLock::isKeeperAlive(const LastInstall& install)
{
    // Another user's keeper answers "not permitted", and is there all the same.
    return install.keeperPid > 0 && (::kill(static_cast<pid_t>(install.keeperPid), 0) == 0 || errno == EPERM);
}
