// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QDeadlineTimer>
#include <QString>

#include "taskwarden/AdminTaskProcessor.h"

class AbstractProgramFolderLock;
class CreateProcessTaskProcessor;
class QTimer;

/**
 * Runs an "update_app" task: the update program, then when asked a second program, and after a
 * result without error asks the service to restart itself when the task wants that. Each program
 * goes through a create-process processor, signer check included. The update program runs only
 * while no other installer works in the program folder, and holds the folder's lock while it runs;
 * a lock that cannot be used, or that another installer keeps past a limit, fails the task.
 */
class UpdateAppTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppTaskProcessor)

public:
    /** How long an update waits for another installer of the program folder before it fails. */
    static constexpr int kDefaultLockWaitMs = 25000;

    explicit UpdateAppTaskProcessor(QObject* parent = nullptr);
    ~UpdateAppTaskProcessor() override;

    /** The folder the update programs install into: the service's own, unless a test moves it. */
    void setProgramFolder(const QString& folder);
    /** The limit of the wait for the program folder's lock; a test shortens it. */
    void setLockWait(int msecs);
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
    /** Runs the update program once the program folder's lock is free, retrying until the limit. */
    void runUpdateWhenFolderFree();
    /** Ends the task with an error, saying why in the service's log. */
    void refuse(const char* reason);
    void finishUpdate();

    AdminTask m_task;
    QString m_programFolder;
    std::unique_ptr<AbstractProgramFolderLock> m_folderLock;
    QTimer* m_lockRetry = nullptr;
    int m_lockWaitMs = kDefaultLockWaitMs;
    QDeadlineTimer m_lockDeadline;
    CreateProcessTaskProcessor* m_running = nullptr;
    bool m_started = false;
};
