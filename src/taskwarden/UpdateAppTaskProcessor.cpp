// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/UpdateAppTaskProcessor.h"

#include <QCoreApplication>

#include "taskwarden/CreateProcessTaskProcessor.h"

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

void UpdateAppTaskProcessor::setLockWait(int msecs)
{
    m_lockWaitMs = msecs;
}

bool UpdateAppTaskProcessor::hasStartedProgram() const
{
    return m_started || (m_running && m_running->hasStartedProgram());
}

bool UpdateAppTaskProcessor::abandon()
{
    return !m_running || m_running->abandon();
}

qint64 UpdateAppTaskProcessor::programPid() const
{
    return m_running ? m_running->programPid() : 0;
}

void UpdateAppTaskProcessor::process(const AdminTask& task)
{
    m_task = task;
    setTask(task);
    // An update program not waited for would run on without the folder's lock, beside the next
    // installer of the same folder.
    if (!m_task.createProcess.wait && !m_task.updateApp.createProcessAfterUpdate) {
        refuse("an update program must be waited for, so that it runs under the program folder's lock");
        return;
    }
    CreateProcessAdminTask update = m_task.createProcess;
    // The second program follows the end of the update program.
    if (m_task.updateApp.createProcessAfterUpdate) {
        update.wait = true;
    }
    // The update program runs under the lock for as long as it runs, even past this service's end;
    // what it leaves running holds nothing.
    runProgram(update, &UpdateAppTaskProcessor::onCreateProcessFinished, true);
}

void UpdateAppTaskProcessor::refuse(const char* reason)
{
    m_refusal = reason;
    m_result.error = AdminTaskResult::kErrorUnknown;
    emit finished();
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

void UpdateAppTaskProcessor::runProgram(
    const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)(), bool updateProgram)
{
    AdminTask task = m_task;
    task.type = AdminTaskType::CreateProcess;
    task.createProcess = program;
    auto* child = new CreateProcessTaskProcessor(this);
    child->setProgramFolder(m_programFolder);
    child->setLockWait(m_lockWaitMs);
    child->setUpdateProgram(updateProgram);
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
