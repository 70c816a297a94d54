// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/CreateProcessTaskProcessor.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include "kescl/signature/FileSignature.h"
#include "kescl/signature/MachineSignatureSettings.h"
#include "taskwarden/CommandLineArguments.h"
#include "taskwarden/linux/DetachedProgram.h"
#include "taskwarden/linux/InheritingLockHoldingProcess.h"
#include "taskwarden/linux/SealedProgramCheck.h"
#include "taskwarden/linux/SealedProgramCopy.h"
#include "taskwarden/linux/SealedProgramProcess.h"

namespace
{
/** A program run by the service reads nothing and says nothing to anyone. */
void discardChannels(QProcess& process)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
}
} // namespace

CreateProcessTaskProcessor::CreateProcessTaskProcessor(QObject* parent)
    : AdminTaskProcessor(parent)
    , m_programFolder(QCoreApplication::applicationDirPath())
{
}

CreateProcessTaskProcessor::~CreateProcessTaskProcessor() = default;

void CreateProcessTaskProcessor::setProgramFolder(const QString& folder)
{
    m_programFolder = folder;
}

void CreateProcessTaskProcessor::setLockWait(int msecs)
{
    m_lockWaitMs = msecs;
}

void CreateProcessTaskProcessor::setUpdateProgram(bool update)
{
    m_updateProgram = update;
}

bool CreateProcessTaskProcessor::hasStartedProgram() const
{
    return m_started;
}

bool CreateProcessTaskProcessor::abandon()
{
    if (!m_check) {
        return true;
    }
    // The check's thread holds the program's copy and the sender's place until it has stopped.
    m_abandoned = true;
    m_check->cancel();
    return false;
}

qint64 CreateProcessTaskProcessor::programPid() const
{
    return m_process ? m_process->processId() : 0;
}

void CreateProcessTaskProcessor::process(const AdminTask& task)
{
    setTask(task);
    m_task = task.createProcess;
    if (m_task.asClientUser) {
        finish(AdminTaskResult::kErrorNotAvailable);
        return;
    }
    // A program's argument ends at its first NUL: the program would read other arguments than
    // those judged here (a folder option among them), so such a task runs nothing.
    if (m_task.args.find('\0') != std::string::npos) {
        m_refusal = "its arguments hold a NUL";
        finish(AdminTaskResult::kErrorUnknown);
        return;
    }
    // Forward slashes for separators; a path with a NUL names no file at all.
    m_path = QDir::fromNativeSeparators(QString::fromStdString(m_task.exe));
    m_arguments = splitCommandLine(QString::fromStdString(m_task.args));
    const QStringList folders = InstallFolders::named(m_arguments);
    // Each folder costs an open with the sender's rights; more than an installer needs is no install.
    if (folders.size() > InstallFolders::kMaxFolders) {
        m_refusal = "its arguments name more than " + QByteArray::number(InstallFolders::kMaxFolders)
            + " folders to install into";
        finish(AdminTaskResult::kErrorUnknown);
        return;
    }
    const QString programFolder = InstallFolders::identity(m_programFolder);
    if (MachineSignatureSettings::read().isCheckSwitchedOff()) {
        if (m_path.isEmpty() || m_path.contains(QChar(0))) {
            finish(AdminTaskResult::kErrorUnknown);
            return;
        }
        const quint32 uid = account().readAsUser ? account().uid : static_cast<quint32>(::geteuid());
        m_installFolders = InstallFolders::classify(folders, uid, programFolder);
        startWhereItInstalls();
        return;
    }
    m_check = new SealedProgramCheck(this);
    m_check->setAccount(account());
    m_check->setInstallFolders(folders, programFolder);
    connect(m_check, &SealedProgramCheck::finished, this, &CreateProcessTaskProcessor::onProgramChecked);
    m_check->start(m_path, QString::fromLatin1(kExpectedFileSigner));
}

void CreateProcessTaskProcessor::onProgramChecked()
{
    if (!m_check) {
        return;
    }
    m_program = m_check->takeProgram();
    m_installFolders = m_check->installFolders();
    const QByteArray serviceFailure = m_check->serviceFailure();
    m_check->deleteLater();
    m_check = nullptr;
    if (m_abandoned) {
        refuse("its sender left before its program was checked");
        return;
    }
    // Only a program that was looked at and found wanting is answered as badly signed.
    if (!serviceFailure.isEmpty()) {
        m_refusal = serviceFailure;
        finish(AdminTaskResult::kErrorUnknown);
        return;
    }
    if (!m_program) {
        finish(AdminTaskResult::kErrorSignatureCheckFailure);
        return;
    }
    emit programChecked(m_path);
    startWhereItInstalls();
}

void CreateProcessTaskProcessor::startWhereItInstalls()
{
    // Decided before the program exists: what it may do as its sender's user afterwards, it never
    // does under the lock of a folder it does not install into.
    if (m_updateProgram && m_installFolders.namesElsewhere) {
        refuse("an update installs into the service's program folder alone, and this one names another folder or "
               "one its sender cannot open");
        return;
    }
    // The program gets the folders as they were opened when it was decided where it installs; a
    // name that opened nothing leaves it nothing but the name, which may reach another folder by then.
    if (m_installFolders.namesUnopened) {
        refuse("the program names a folder to install into that its sender cannot open");
        return;
    }
    if (m_installFolders.namesProgramFolder && m_installFolders.namesElsewhere) {
        refuse("the program names the service's program folder and another one to install into");
        return;
    }
    if (!m_updateProgram && !m_installFolders.namesProgramFolder) {
        startProgram();
        return;
    }
    // Not waited for, it would run on without the folder's lock, beside the next installer.
    if (!m_task.wait) {
        refuse("an installer of the program folder must be waited for, so that it runs under the folder's lock");
        return;
    }
    m_lockWait = new ProgramFolderLockWait(m_programFolder, m_lockWaitMs, m_result.id, this);
    connect(m_lockWait, &ProgramFolderLockWait::locked, this, &CreateProcessTaskProcessor::onFolderLocked);
    connect(m_lockWait, &ProgramFolderLockWait::refused, this, &CreateProcessTaskProcessor::onFolderRefused);
    m_lockWait->start();
}

void CreateProcessTaskProcessor::onFolderLocked()
{
    if (!m_finished) {
        startProgram();
    }
}

void CreateProcessTaskProcessor::onFolderRefused()
{
    if (!m_finished) {
        refuse(m_lockWait->reason());
    }
}

void CreateProcessTaskProcessor::refuse(const QByteArray& reason)
{
    m_refusal = reason;
    m_program.reset();
    finish(AdminTaskResult::kErrorUnknown);
}

void CreateProcessTaskProcessor::startProgram()
{
    m_started = true;
    const QStringList arguments = m_installFolders.handedOver(m_arguments);
    const std::vector<int> folders = m_installFolders.descriptors();
    // Held from here until this processor goes: the program's keeper holds it on past that.
    AbstractProgramFolderLock* folderLock = m_lockWait ? m_lockWait->lock() : nullptr;
    const QProcessEnvironment environment = programEnvironment();
    if (m_program) {
        m_reservation = m_program->takeReservation();
    }
    if (m_task.wait) {
        if (m_program) {
            auto* sealed = new SealedProgramProcess(*m_program, m_path, arguments, this);
            sealed->setProgramFolderLock(folderLock);
            sealed->setInheritedDescriptors(folders);
            m_process = sealed;
            connectProcess();
            discardChannels(*sealed);
            sealed->setProcessEnvironment(environment);
            sealed->launch();
        } else {
            auto* process = new InheritingLockHoldingProcess(folderLock, folders, this);
            m_process = process;
            connectProcess();
            discardChannels(*process);
            process->setProcessEnvironment(environment);
            process->startUnderLock(m_path, arguments);
        }
        // The started process holds its own descriptor of the copy from here on.
        m_program.reset();
        return;
    }
    std::unique_ptr<DetachedProgram> detached;
    if (m_program) {
        SealedProgramProcess sealed(*m_program, m_path, arguments);
        sealed.setProcessEnvironment(environment);
        sealed.setInheritedDescriptors(folders);
        detached = sealed.launchDetached();
    } else {
        detached = DetachedProgram::launchFile(m_path, arguments, environment, folders);
    }
    m_program.reset();
    if (!detached) {
        finish(AdminTaskResult::kErrorUnknown);
        return;
    }
    // It counts against its user, and keeps its copy's memory, until it ends.
    detached->holdUntilEnd(std::move(m_reservation));
    DetachedProgram* program = detached.release();
    program->setParent(this);
    emit detachedProgramStarted(program);
    finish(nullptr);
}

void CreateProcessTaskProcessor::connectProcess()
{
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        &CreateProcessTaskProcessor::onProcessFinished);
    connect(m_process, &QProcess::errorOccurred, this, &CreateProcessTaskProcessor::onProcessError);
}

void CreateProcessTaskProcessor::onProcessFinished(int exitCode, QProcess::ExitStatus /*exitStatus*/)
{
    if (m_finished) {
        return;
    }
    m_result.createProcess.exitCode = exitCode;
    finish(nullptr);
}

void CreateProcessTaskProcessor::onProcessError(QProcess::ProcessError /*error*/)
{
    if (m_finished) {
        return;
    }
    finish(AdminTaskResult::kErrorUnknown);
}

void CreateProcessTaskProcessor::finish(const char* error)
{
    // A crash is reported twice, as an error and then as the end: the first report completes.
    m_finished = true;
    m_reservation.release();
    // The next installer of the folder may go on as soon as this one has ended.
    if (m_lockWait) {
        m_lockWait->release();
    }
    if (error) {
        m_result.error = error;
    }
    if (m_process) {
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    emit finished();
}
