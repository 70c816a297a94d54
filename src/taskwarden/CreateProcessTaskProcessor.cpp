// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/CreateProcessTaskProcessor.h"

#include <QDir>

#include "kescl/signature/FileSignature.h"
#include "kescl/signature/MachineSignatureSettings.h"
#include "platform/LockHoldingProcess.h"
#include "taskwarden/CommandLineArguments.h"
#include "taskwarden/linux/SealedProgramCopy.h"

CreateProcessTaskProcessor::CreateProcessTaskProcessor(QObject* parent)
    : AdminTaskProcessor(parent)
{
}

CreateProcessTaskProcessor::~CreateProcessTaskProcessor() = default;

void CreateProcessTaskProcessor::setProgramFolderLock(const AbstractProgramFolderLock* lock)
{
    m_folderLock = lock;
}

void CreateProcessTaskProcessor::process(const AdminTask& task)
{
    setTask(task);
    const CreateProcessAdminTask& createProcess = task.createProcess;
    if (createProcess.asClientUser) {
        finish(AdminTaskResult::kErrorNotAvailable);
        return;
    }
    // Forward slashes for separators; a path with a NUL names no file at all.
    const QString program = QDir::fromNativeSeparators(QString::fromStdString(createProcess.exe));
    const bool checkSwitchedOff = MachineSignatureSettings::read().isCheckSwitchedOff();
    if (!checkSwitchedOff) {
        m_program = SealedProgramCopy::make(program);
        if (!m_program || !isDescriptorSignedBy(m_program->descriptor(), QString::fromLatin1(kExpectedFileSigner))) {
            m_program.reset();
            finish(AdminTaskResult::kErrorSignatureCheckFailure);
            return;
        }
        emit programChecked(program);
    } else if (program.isEmpty() || program.contains(QChar(0))) {
        finish(AdminTaskResult::kErrorUnknown);
        return;
    }
    const QString executable = m_program ? m_program->executablePath() : program;
    const QStringList arguments = splitCommandLine(QString::fromStdString(createProcess.args));

    if (createProcess.wait) {
        m_process = new LockHoldingProcess(m_folderLock, this);
        connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &CreateProcessTaskProcessor::onProcessFinished);
        connect(m_process, &QProcess::errorOccurred, this, &CreateProcessTaskProcessor::onProcessError);
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        m_process->start(executable, arguments);
        // The started process holds its own descriptor of the copy from here on.
        m_program.reset();
        return;
    }
    QProcess detached;
    detached.setProgram(executable);
    detached.setArguments(arguments);
    detached.setStandardInputFile(QProcess::nullDevice());
    detached.setStandardOutputFile(QProcess::nullDevice());
    detached.setStandardErrorFile(QProcess::nullDevice());
    const bool started = detached.startDetached();
    m_program.reset();
    finish(started ? nullptr : AdminTaskResult::kErrorUnknown);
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
