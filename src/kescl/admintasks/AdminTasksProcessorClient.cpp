// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTasksProcessorClient.h"

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"
#include "kescl/serialization/kesJson2Serialization.h"

// No connection is made here; connectToServer must run before any send or wait can succeed.
AdminTasksProcessorClient::AdminTasksProcessorClient(const QString& serverName, QObject* parent)
    : TasksProcessorLocalClient(serverName, parent)
{
}

bool AdminTasksProcessorClient::sendTask(AdminTask& task)
{
    auto* link = connection();
    // Serialized with flags 0 and sent as one frame. Returns false before connectToServer, when
    // the socket is not connected, or when the text exceeds the connection's size limit.
    return link && link->sendMessage(QString::fromStdString(serializeToJsonText(task, 0)));
}

AdminTaskResult AdminTasksProcessorClient::takeResult()
{
    // An empty queue yields a default-constructed result.
    if (m_results.isEmpty()) {
        return {};
    }
    return m_results.dequeue();
}

bool AdminTasksProcessorClient::waitForConnected(int msecs)
{
    auto* link = connection();
    return link && link->waitForConnected(msecs);
}

bool AdminTasksProcessorClient::waitForBytesWritten(int msecs)
{
    auto* link = connection();
    return link && link->waitForBytesWritten(msecs);
}

bool AdminTasksProcessorClient::waitForResult(AdminTaskResult& result, int msecs)
{
    auto* link = connection();
    if (!link) {
        return false;
    }
    // waitForMessage sets the connection's waiting flag, so onSocketReadyRead leaves these frames
    // alone and the result never reaches the queue. An empty message (timeout or refused frame) or
    // unreadable JSON gives false.
    const QString message = link->waitForMessage(msecs);
    return !message.isEmpty() && deserializeFromJsonText(result, message.toStdString(), 0);
}

// Overrides the base slot, so this class never emits messageReceived. Unreadable messages are
// dropped without notice.
void AdminTasksProcessorClient::onMessageReceived(const QString& message)
{
    AdminTaskResult result;
    if (!deserializeFromJsonText(result, message.toStdString(), 0)) {
        return;
    }
    m_results.enqueue(result);
    emit gotTaskResult();
}
