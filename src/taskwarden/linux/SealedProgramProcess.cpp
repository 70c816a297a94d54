// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "platform/AbstractProgramFolderLock.h"
#include "taskwarden/linux/DetachedProgram.h"
#include "taskwarden/linux/SealedProgramCopy.h"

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

void SealedProgramProcess::setInheritedDescriptors(const std::vector<int>& descriptors)
{
    m_inherited = descriptors;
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

std::unique_ptr<DetachedProgram> SealedProgramProcess::launchDetached()
{
    prepareEnvironment();
    return DetachedProgram::launch([this] {
        useEnvironment();
        execProgram();
    });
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
    for (const int fd : m_inherited) {
        if (::fcntl(fd, F_SETFD, 0) != 0) {
            return;
        }
    }
    ::fexecve(m_descriptor, m_argv.data(), environ);
}

void SealedProgramProcess::useEnvironment() const
{
    environ = m_environment.data();
}

void SealedProgramProcess::prepareEnvironment()
{
    // Built before any fork: a child of a threaded process may not allocate.
    m_environment = EncodedEnvironment(processEnvironment());
}
