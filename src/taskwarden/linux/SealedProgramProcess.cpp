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

void SealedProgramProcess::setProgramFolderLock(const AbstractProgramFolderLock* lock)
{
    m_folderLock = lock;
}

void SealedProgramProcess::launch()
{
    // The path is what the child runs should execProgram fail: it fails the same way, and the
    // process object reports the failure as for any program that does not start.
    start(m_executablePath, m_arguments);
}

std::unique_ptr<DetachedProgram> SealedProgramProcess::launchDetached()
{
    return DetachedProgram::launch([this] { execProgram(); });
}

void SealedProgramProcess::setupChildProcess()
{
    // Only in this child: any other program started meanwhile must not get the lock.
    if (m_folderLock) {
        m_folderLock->passToProgram();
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
