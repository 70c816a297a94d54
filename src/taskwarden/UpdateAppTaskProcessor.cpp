// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/UpdateAppTaskProcessor.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/AbstractProgramFolderLock.h"
#include "taskwarden/CreateProcessTaskProcessor.h"

namespace
{
constexpr int kLockRetryMs = 500;
} // namespace

UpdateAppTaskProcessor::UpdateAppTaskProcessor(QObject* parent)
    : AdminTaskProcessor(parent)
    , m_programFolder(QCoreApplication::applicationDirPath())
{
}

UpdateAppTaskProcessor::~UpdateAppTaskProcessor() = default;

void UpdateAppTaskProcessor::setProgramFolder(const QString& folder)
{
    m_programFolder = folder;
}

bool UpdateAppTaskProcessor::hasStartedProgram() const
{
    return m_started || (m_running && m_running->hasStartedProgram());
}

qint64 UpdateAppTaskProcessor::programPid() const
{
    return m_running ? m_running->programPid() : 0;
}

void UpdateAppTaskProcessor::process(const AdminTask& task)
{
    m_task = task;
    setTask(task);
    m_folderLock = AbstractProgramFolderLock::create(m_programFolder);
    if (!m_folderLock) {
        qWarning("taskwarden: cannot open the program folder %s", qUtf8Printable(m_programFolder));
        m_result.error = AdminTaskResult::kErrorUnknown;
        emit finished();
        return;
    }
    runUpdateWhenFolderFree();
}

void UpdateAppTaskProcessor::runUpdateWhenFolderFree()
{
    if (!m_folderLock->tryLock()) {
        // Another installer works in the program folder, perhaps one whose starter was killed:
        // this update follows its end and never runs beside it.
        if (!m_lockRetry) {
            qInfo("taskwarden: task %u waits for the installer running in %s", m_task.id,
                qUtf8Printable(m_programFolder));
            m_lockRetry = new QTimer(this);
            m_lockRetry->setSingleShot(true);
            m_lockRetry->setInterval(kLockRetryMs);
            connect(m_lockRetry, &QTimer::timeout, this, &UpdateAppTaskProcessor::runUpdateWhenFolderFree);
        }
        m_lockRetry->start();
        return;
    }
    CreateProcessAdminTask update = m_task.createProcess;
    // The second program follows the end of the update program.
    if (m_task.updateApp.createProcessAfterUpdate) {
        update.wait = true;
    }
    // The update program runs under the lock for as long as it runs, even past this service's end;
    // what it leaves running holds nothing.
    runProgram(update, &UpdateAppTaskProcessor::onCreateProcessFinished, m_folderLock.get());
}

void UpdateAppTaskProcessor::onCreateProcessFinished()
{
    auto* child = qobject_cast<CreateProcessTaskProcessor*>(sender());
    if (!child) {
        return;
    }
    const AdminTaskResult childResult = child->result();
    m_started = m_started || child->hasStartedProgram();
    m_refusal = child->refusal();
    m_running = nullptr;
    child->deleteLater();
    m_folderLock.reset();
    m_result.createProcess.exitCode = childResult.createProcess.exitCode;
    if (!childResult.error.empty()) {
        m_result.error = childResult.error;
        emit finished();
        return;
    }
    if (m_task.updateApp.createProcessAfterUpdate) {
        runProgram(m_task.updateApp.createProcess, &UpdateAppTaskProcessor::onAfterUpdateCreateProcessFinished);
        return;
    }
    finishUpdate();
}

void UpdateAppTaskProcessor::onAfterUpdateCreateProcessFinished()
{
    auto* child = qobject_cast<CreateProcessTaskProcessor*>(sender());
    if (!child) {
        return;
    }
    // The update program's exit code stays: it is what the client judges the update by.
    m_result.error = child->result().error;
    m_refusal = child->refusal();
    m_running = nullptr;
    child->deleteLater();
    finishUpdate();
}

void UpdateAppTaskProcessor::runProgram(const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)(),
    AbstractProgramFolderLock* folderLock)
{
    AdminTask task = m_task;
    task.type = AdminTaskType::CreateProcess;
    task.createProcess = program;
    auto* child = new CreateProcessTaskProcessor(this);
    child->setProgramFolderLock(folderLock);
    if (m_clientUid) {
        child->setClientUid(*m_clientUid);
    }
    child->setAccount(m_account);
    m_running = child;
    connect(child, &AdminTaskProcessor::finished, this, slot);
    connect(child, &AdminTaskProcessor::detachedProgramStarted, this, &AdminTaskProcessor::detachedProgramStarted);
    child->process(task);
}

void UpdateAppTaskProcessor::finishUpdate()
{
    emit finished();
    if (m_result.error.empty() && m_task.updateApp.restartServerAfterUpdate) {
        emit restartRequested();
    }
}
