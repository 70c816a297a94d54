// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QQueue>

#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/TasksProcessorLocalClient.h"

class AdminTask;

/**
 * Sends admin tasks to the task service and receives their results, in the order the service
 * finishes them. Results come either queued with gotTaskResult (event-loop users) or through the
 * blocking waits (threads without an event loop); a client serves one thread only.
 */
class AdminTasksProcessorClient : public TasksProcessorLocalClient
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminTasksProcessorClient)

public:
    explicit AdminTasksProcessorClient(const QString& serverName, QObject* parent = nullptr);

    /** Sends the task as one message; false when it could not be queued. */
    bool sendTask(AdminTask& task);
    /** The oldest queued result; call once per gotTaskResult. */
    AdminTaskResult takeResult();
    bool waitForConnected(int msecs);
    bool waitForBytesWritten(int msecs);
    /** Blocks for the next result; true only when one arrived and reads. Such a result is not queued. */
    bool waitForResult(AdminTaskResult& result, int msecs);

signals:
    void gotTaskResult();

public slots:
    void onMessageReceived(const QString& message) override;

private:
    QQueue<AdminTaskResult> m_results;
};
