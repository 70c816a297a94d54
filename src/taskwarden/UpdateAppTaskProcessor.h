// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

#include "taskwarden/AdminTaskProcessor.h"
#include "taskwarden/ProgramFolderLockWait.h"

class CreateProcessTaskProcessor;

/**
 * Runs an "update_app" task: the update program, then when asked a second program, and after a
 * result without error asks the service to restart itself when the task wants that. Each program
 * goes through a create-process processor, signer check included. The update program installs into
 * the program folder alone and runs under its lock once its signer is accepted; a lock that cannot
 * be used, or that another installer keeps past a limit, fails the task.
 */
class UpdateAppTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppTaskProcessor)

public:
    explicit UpdateAppTaskProcessor(QObject* parent = nullptr);
    ~UpdateAppTaskProcessor() override;

    /** The folder the update programs install into: the service's own, unless a test moves it. */
    void setProgramFolder(const QString& folder);
    /** The limit of the wait for the program folder's lock; a test shortens it. */
    void setLockWait(int msecs);
    bool hasStartedProgram() const override;
    bool abandon() override;
    qint64 programPid() const override;

public slots:
    void process(const AdminTask& task) override;
    void onCreateProcessFinished();
    void onAfterUpdateCreateProcessFinished();

private:
    /** Runs program as a "create_process" task of a child processor that reports to slot. */
    void runProgram(
        const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)(), bool updateProgram = false);
    /** Ends the task with an error, saying why in the service's log. */
    void refuse(const char* reason);
    void finishUpdate();

    AdminTask m_task;
    QString m_programFolder;
    int m_lockWaitMs = ProgramFolderLockWait::kDefaultWaitMs;
    CreateProcessTaskProcessor* m_running = nullptr;
    bool m_started = false;
};
