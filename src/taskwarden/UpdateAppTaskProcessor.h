// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

#include "taskwarden/AdminTaskProcessor.h"

class AbstractProgramFolderLock;
class CreateProcessTaskProcessor;
class QTimer;

/**
 * Runs an "update_app" task: the update program, then when asked a second program, and after a
 * result without error asks the service to restart itself when the task wants that. Each program
 * goes through a create-process processor, signer check included. The update program runs only
 * while no other installer works in the program folder, and holds the folder's lock while it runs.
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
    bool hasStartedProgram() const override;
    qint64 programPid() const override;

public slots:
    void process(const AdminTask& task) override;
    void onCreateProcessFinished();
    void onAfterUpdateCreateProcessFinished();

private:
    /** Runs program as a "create_process" task of a child processor that reports to slot. */
    void runProgram(const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)(),
        AbstractProgramFolderLock* folderLock = nullptr);
    /** Runs the update program once the program folder's lock is free, retrying until then. */
    void runUpdateWhenFolderFree();
    void finishUpdate();

    AdminTask m_task;
    QString m_programFolder;
    std::unique_ptr<AbstractProgramFolderLock> m_folderLock;
    QTimer* m_lockRetry = nullptr;
    CreateProcessTaskProcessor* m_running = nullptr;
    bool m_started = false;
};
