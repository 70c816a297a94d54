// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/launch/AdminTasksExeFileLauncher.h"

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTasksProcessorClient.h"

AdminTasksExeFileLauncher::AdminTasksExeFileLauncher(
    const QString& serverName, const QString& program, const QString& arguments, int resultTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_program(program)
    , m_arguments(arguments)
    , m_resultTimer(this)
{
    m_resultTimer.setSingleShot(true);
    m_resultTimer.setInterval(resultTimeoutMs);
    connect(&m_resultTimer, &QTimer::timeout, this, &AdminTasksExeFileLauncher::onTimedOut);
}

void AdminTasksExeFileLauncher::launch()
{
    if (m_client) {
        return;
    }
    auto* client = new AdminTasksProcessorClient(m_serverName, this);
    m_client = client;
    connect(client, &AdminTasksProcessorClient::gotTaskResult, this, &AdminTasksExeFileLauncher::onGotTaskResult);
    connect(client, &AdminTasksProcessorClient::disconnected, this, &AdminTasksExeFileLauncher::onDisconnected);
    client->connectToServer();

    // The socket's blocking waits deliver its signals too: a lost connection or even the result may
    // have finished this launch (and a handler of finished may have begun another) during a wait.
    const bool connected = client->waitForConnected(kConnectTimeoutMs);
    if (m_client != client) {
        return;
    }
    if (!connected) {
        finish(false);
        return;
    }

    AdminTask task;
    task.type = AdminTaskType::CreateProcess;
    task.id = 0;
    task.clientPid = 0;
    task.createProcess.exe = m_program.toStdString();
    task.createProcess.args = m_arguments.toStdString();
    task.createProcess.wait = true;
    task.createProcess.asClientUser = false;
    const bool sent = client->sendTask(task) && client->waitForBytesWritten(kWriteTimeoutMs);
    if (m_client != client) {
        return;
    }
    if (!sent) {
        finish(false);
        return;
    }
    m_resultTimer.start();
}

void AdminTasksExeFileLauncher::onGotTaskResult()
{
    if (!m_client) {
        return;
    }
    const AdminTaskResult result = m_client->takeResult();
    finish(result.error.empty() && result.createProcess.exitCode == 0);
}

void AdminTasksExeFileLauncher::onDisconnected()
{
    finish(false);
}

void AdminTasksExeFileLauncher::onTimedOut()
{
    finish(false);
}

void AdminTasksExeFileLauncher::finish(bool ok)
{
    if (!m_client) {
        return;
    }
    // Detached first, so that the disconnection its deletion causes does not finish the launch again.
    disconnect(m_client, nullptr, this, nullptr);
    m_client->setParent(nullptr);
    m_client->deleteLater();
    m_client = nullptr;
    m_resultTimer.stop();
    emit finished(ok);
}
