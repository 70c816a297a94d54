// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "kescl/signature/linux/FileDescriptor.h"
#include "platform/AbstractProgramFolderLock.h"
#include "taskwarden/linux/SealedProgramCopy.h"

namespace
{
bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}
} // namespace

SealedProgramProcess::SealedProgramProcess(
    const SealedProgramCopy& program, const QString& name, const QStringList& arguments, QObject* parent)
    : QProcess(parent)
    , m_descriptor(program.descriptor())
    , m_name(name)
    , m_executablePath(program.executablePath())
    , m_arguments(arguments)
{
    // Built before any fork: a child of a threaded process may not allocate.
    m_encoded << QFile::encodeName(name);
    for (const QString& argument : arguments) {
        m_encoded << argument.toLocal8Bit();
    }
    for (QByteArray& item : m_encoded) {
        m_argv.push_back(item.data());
    }
    m_argv.push_back(nullptr);
}

void SealedProgramProcess::setProgramFolderLock(AbstractProgramFolderLock* lock)
{
    m_folderLock = lock;
}

void SealedProgramProcess::launch()
{
    prepareEnvironment();
    // The path is what the child runs should execProgram fail: it fails the same way, and the
    // process object reports the failure as for any program that does not start.
    if (m_folderLock) {
        m_folderLock->prepareKeeper(m_name, processEnvironment());
    }
    start(m_executablePath, m_arguments);
}

bool SealedProgramProcess::launchDetached()
{
    prepareEnvironment();
    const FileDescriptor nullDevice(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int pipeEnds[2];
    if (!nullDevice.isValid() || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    const FileDescriptor failureIn(pipeEnds[0]);
    FileDescriptor failureOut(pipeEnds[1]);
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // The middle process ends at once, so the program belongs to init and never to us.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        ::signal(SIGPIPE, SIG_DFL);
        for (int channel = 0; channel < 3; ++channel) {
            ::dup2(nullDevice.get(), channel);
        }
        useEnvironment();
        execProgram();
        const int error = errno;
        writeAll(failureOut.get(), &error, sizeof error);
        ::_exit(127);
    }
    failureOut.reset();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    // Closed unread by a successful exec; an errno arrives when it failed.
    int error = 0;
    ssize_t got;
    do {
        got = ::read(failureIn.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

void SealedProgramProcess::setupChildProcess()
{
    useEnvironment();
    // Only in this child: any other program started meanwhile gets nothing of the lock. Its
    // keeper puts the same environment in place, with the name of the lock added.
    if (m_folderLock) {
        m_folderLock->keepForProgram();
    }
    execProgram();
}

void SealedProgramProcess::execProgram() const
{
    if (::fcntl(m_descriptor, F_SETFD, 0) != 0) {
        return;
    }
    ::fexecve(m_descriptor, m_argv.data(), environ);
}

void SealedProgramProcess::useEnvironment() const
{
    if (!m_environment.empty()) {
        environ = const_cast<char**>(m_environment.data());
    }
}

void SealedProgramProcess::prepareEnvironment()
{
    // Built before any fork: a child of a threaded process may not allocate.
    m_encodedEnvironment.clear();
    m_environment.clear();
    const QProcessEnvironment environment = processEnvironment();
    if (environment.isEmpty()) {
        return;
    }
    for (const QString& entry : environment.toStringList()) {
        m_encodedEnvironment << entry.toLocal8Bit();
    }
    for (QByteArray& entry : m_encodedEnvironment) {
        m_environment.push_back(entry.data());
    }
    m_environment.push_back(nullptr);
}
