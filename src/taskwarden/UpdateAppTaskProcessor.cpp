// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/UpdateAppTaskProcessor.h"

#include "taskwarden/CreateProcessTaskProcessor.h"

UpdateAppTaskProcessor::UpdateAppTaskProcessor(QObject* parent)
    : AdminTaskProcessor(parent)
{
}

void UpdateAppTaskProcessor::process(const AdminTask& task)
{
    m_task = task;
    setTask(task);
    CreateProcessAdminTask update = task.createProcess;
    // The second program follows the end of the update program.
    if (task.updateApp.createProcessAfterUpdate) {
        update.wait = true;
    }
    runProgram(update, &UpdateAppTaskProcessor::onCreateProcessFinished);
}

void UpdateAppTaskProcessor::onCreateProcessFinished()
{
    auto* child = qobject_cast<CreateProcessTaskProcessor*>(sender());
    if (!child) {
        return;
    }
    const AdminTaskResult childResult = child->result();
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
    child->deleteLater();
    finishUpdate();
}

void UpdateAppTaskProcessor::runProgram(const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)())
{
    AdminTask task = m_task;
    task.type = AdminTaskType::CreateProcess;
    task.createProcess = program;
    auto* child = new CreateProcessTaskProcessor(this);
    connect(child, &AdminTaskProcessor::finished, this, slot);
    child->process(task);
}

void UpdateAppTaskProcessor::finishUpdate()
{
    emit finished();
    if (m_result.error.empty() && m_task.updateApp.restartServerAfterUpdate) {
        emit restartRequested();
    }
}
