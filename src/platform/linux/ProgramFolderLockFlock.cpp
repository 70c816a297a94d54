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

namespace
{
int retryOpenAt(int folder, const char* name, int flags, mode_t mode = 0)
{
    return retryOnInterrupt([&] { return ::openat(folder, name, flags, mode); });
}

AbstractProgramFolderLock::LastInstall lastInstallOf(const InstallStatusRecord& record)
{
    using State = AbstractProgramFolderLock::LastInstall::State;
    AbstractProgramFolderLock::LastInstall install;
    switch (record.state) {
    case InstallStatusRecord::State::None:
        return install;
    case InstallStatusRecord::State::Running:
        install.state = State::Running;
        break;
    case InstallStatusRecord::State::Exited:
        install.state = State::Exited;
        break;
    case InstallStatusRecord::State::Signalled:
        install.state = State::Signalled;
        break;
    }
    install.serial = record.serial;
    install.keeperPid = record.keeperPid;
    install.keeperStart = record.keeperStart;
    install.value = static_cast<int>(record.value);
    install.program = QFile::decodeName(QByteArray::fromHex(QByteArray::fromStdString(record.programHex)));
    return install;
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

bool ProgramFolderLockFlock::tryLock()
{
    if (m_locked) {
        return true;
    }
    std::string reason;
    const ProgramFolderLockFile::Take take = ProgramFolderLockFile::tryTakeFolder(m_folderFd, m_lockFd, reason);
    m_locked = take == ProgramFolderLockFile::Take::Taken;
    // The caller tells it, once: it is an answer, not a state to wait out.
    m_unusable = take == ProgramFolderLockFile::Take::Unusable ? QString::fromStdString(reason) : QString();
    return m_locked;
}

QString ProgramFolderLockFlock::unusableReason() const
{
    return m_unusable;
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
    m_serialText = QByteArray::number(InstallStatusRecord::read(m_folderFd).serial + 1);
    m_programText = QFile::encodeName(program).toHex();
    // The program learns which lock it runs under from this variable alone, and from nobody else.
    EncodedEnvironment encoded(environment);
    encoded.set(QByteArray(ProgramFolderLockFile::kEnvironmentName),
        QByteArray::fromStdString(ProgramFolderLockFile::identity(m_folderFd)));
    m_environment = std::move(encoded);
    m_prepared = true;
}

void ProgramFolderLockFlock::keepForProgram() const
{
    if (!m_locked || !m_prepared) {
        return;
    }
    const long keeper = static_cast<long>(::getpid());
    // With its start time the keeper stays itself for readers even once its process id is reused.
    unsigned long long start = 0;
    pid_t parent = 0;
    InstallStatusRecord::processStat(static_cast<pid_t>(keeper), start, parent);
    writeStatus("running", keeper, start, 0);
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
        writeStatus("exited", keeper, start, 127);
        ::_exit(127);
    }
    int status = 0;
    if (retryOnInterrupt([&] { return ::waitpid(program, &status, 0); }) < 0) {
        writeStatus("exited", keeper, start, 127);
        ::_exit(127);
    }
    if (WIFEXITED(status)) {
        writeStatus("exited", keeper, start, WEXITSTATUS(status));
        ::_exit(WEXITSTATUS(status));
    }
    const int signal = WTERMSIG(status);
    writeStatus("signalled", keeper, start, signal);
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

void ProgramFolderLockFlock::writeStatus(const char* state, long pid, unsigned long long start, long value) const
{
    InstallStatusRecord::write(
        m_folderFd, m_serialText.constData(), state, pid, start, value, m_programText.constData());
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
    return lastInstallOf(InstallStatusRecord::read(folderFd));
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
    InstallStatusRecord record;
    record.keeperPid = static_cast<long>(install.keeperPid);
    record.keeperStart = install.keeperStart;
    return record.isKeeperAlive();
}
