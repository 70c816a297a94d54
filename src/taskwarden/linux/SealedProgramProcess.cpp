// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/SealedProgramProcess.h"

#include <unistd.h>

#include <QFile>

#include "platform/AbstractProgramFolderLock.h"
#include "taskwarden/linux/DetachedProgram.h"
#include "taskwarden/linux/ProgramDescriptors.h"
#include "taskwarden/linux/SealedProgramCopy.h"

SealedProgramProcess::SealedProgramProcess(
    const SealedProgramCopy& program, const QString& name, const QStringList& arguments, QObject* parent)
    : QProcess(parent)
    , m_descriptor(program.descriptor())
    , m_name(name)
    , m_executablePath(program.executablePath())
    , m_arguments(arguments)
    , m_kept {m_descriptor}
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
    m_kept.assign(1, m_descriptor);
    m_kept.insert(m_kept.end(), descriptors.begin(), descriptors.end());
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
        if (ProgramDescriptors::keepOnly(m_kept)) {
            execProgram();
        }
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
    // Not even the path the process object falls back on may start it with more than it was handed.
    if (!ProgramDescriptors::keepOnly(m_kept)) {
        ::_exit(127);
    }
    execProgram();
}

void SealedProgramProcess::execProgram() const
{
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
