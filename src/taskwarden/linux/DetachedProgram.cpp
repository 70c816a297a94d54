// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/DetachedProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QByteArrayList>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/linux/EncodedEnvironment.h"
#include "platform/sysio/linux/SystemCalls.h"
#include "taskwarden/linux/ProgramDescriptors.h"

namespace
{
/** Without a descriptor to watch (too old a kernel, or none left), the end is looked for this often. */
constexpr int kPollMs = 1000;

int openPidFd(qint64 pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    Q_UNUSED(pid)
    errno = ENOSYS;
    return -1;
#endif
}
} // namespace

DetachedProgram::DetachedProgram(qint64 pid)
    : m_pid(pid)
    , m_pidFd(openPidFd(pid))
{
    if (m_pidFd.isValid()) {
        ::fcntl(m_pidFd.get(), F_SETFD, FD_CLOEXEC);
        m_notifier = new QSocketNotifier(m_pidFd.get(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &DetachedProgram::checkEnded);
    } else {
        m_poll = new QTimer(this);
        m_poll->setInterval(kPollMs);
        connect(m_poll, &QTimer::timeout, this, &DetachedProgram::checkEnded);
        m_poll->start();
    }
}

DetachedProgram::~DetachedProgram() = default;

std::unique_ptr<DetachedProgram> DetachedProgram::launch(const std::function<void()>& exec)
{
    const FileDescriptor nullDevice(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int pipeEnds[2];
    if (!nullDevice.isValid() || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return nullptr;
    }
    const FileDescriptor failureIn(pipeEnds[0]);
    FileDescriptor failureOut(pipeEnds[1]);
    // One fork: the program stays this process's child, so its end is ours to see and its id
    // cannot be taken by another process before we have looked.
    const pid_t child = ::fork();
    if (child < 0) {
        return nullptr;
    }
    if (child == 0) {
        ::setsid();
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        for (int channel = 0; channel < 3; ++channel) {
            ::dup2(nullDevice.get(), channel);
        }
        exec();
        const int error = errno;
        writeAll(failureOut.get(), reinterpret_cast<const char*>(&error), sizeof error);
        ::_exit(127);
    }
    failureOut.reset();
    // Closed unread by a successful exec; an errno arrives when it failed.
    int error = 0;
    const ssize_t got = retryOnInterrupt([&] { return ::read(failureIn.get(), &error, sizeof error); });
    if (got != 0) {
        retryOnInterrupt([child] { return ::waitpid(child, nullptr, 0); });
        return nullptr;
    }
    return std::unique_ptr<DetachedProgram>(new DetachedProgram(child));
}

std::unique_ptr<DetachedProgram> DetachedProgram::launchFile(const QString& path, const QStringList& arguments,
    const QProcessEnvironment& environment, const std::vector<int>& inherited)
{
    // Built before the fork: a child of a threaded process may not allocate.
    QByteArrayList encoded {QFile::encodeName(path)};
    for (const QString& argument : arguments) {
        encoded << argument.toLocal8Bit();
    }
    std::vector<char*> argv;
    for (QByteArray& item : encoded) {
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);
    const EncodedEnvironment programEnvironment(environment);
    const char* file = encoded.first().constData();
    return launch([file, &argv, &programEnvironment, &inherited] {
        if (ProgramDescriptors::keepOnly(inherited)) {
            ::execve(file, argv.data(), programEnvironment.data());
        }
    });
}

qint64 DetachedProgram::pid() const
{
    return m_pid;
}

bool DetachedProgram::hasEnded() const
{
    return m_ended;
}

void DetachedProgram::holdUntilEnd(SealedCopyBudget::Reservation reservation)
{
    if (m_ended) {
        return;
    }
    m_reservation = std::move(reservation);
}

void DetachedProgram::checkEnded()
{
    if (m_ended) {
        return;
    }
    const pid_t reaped = retryOnInterrupt([&] { return ::waitpid(static_cast<pid_t>(m_pid), nullptr, WNOHANG); });
    // ECHILD: someone else took its status; it has ended all the same.
    if (reaped == 0) {
        return;
    }
    m_ended = true;
    if (m_notifier) {
        m_notifier->setEnabled(false);
    }
    if (m_poll) {
        m_poll->stop();
    }
    m_reservation.release();
    emit ended();
}
