// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "taskwarden/AdminTaskProcessor.h"

class CreateProcessTaskProcessor;

/**
 * Runs an "update_app" task: the update program, then when asked a second program, and after a
 * result without error asks the service to restart itself when the task wants that. Each program
 * goes through a create-process processor, signer check included.
 */
class UpdateAppTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateAppTaskProcessor)

public:
    explicit UpdateAppTaskProcessor(QObject* parent = nullptr);

public slots:
    void process(const AdminTask& task) override;
    void onCreateProcessFinished();
    void onAfterUpdateCreateProcessFinished();

private:
    /** Runs program as a "create_process" task of a child processor that reports to slot. */
    void runProgram(const CreateProcessAdminTask& program, void (UpdateAppTaskProcessor::*slot)());
    void finishUpdate();

    AdminTask m_task;
};
