// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "kescl/admintasks/TasksProcessorLocalServerConnection.h"

/**
 * A client of the admin-task socket for tests, over the shared wire code, with blocking calls:
 * sends tasks, raw bytes or any text, and waits for results.
 */
class TaskwardenTestClient
{
public:
    explicit TaskwardenTestClient(const QString& socketPath);

    /** Connects, retrying while the server is still starting, for up to timeoutMs. */
    bool connectToServer(int timeoutMs = 30000);
    bool sendTask(AdminTask& task);
    /** One frame holding text, which need not be a task. */
    bool sendText(const QString& text);
    /** Bytes as they are, without framing. */
    bool sendRaw(const QByteArray& bytes);
    /** The next result; false when none came within timeoutMs or it does not read. */
    bool waitForResult(AdminTaskResult& result, int timeoutMs = 60000);
    /** Waits until the server closed the connection. */
    bool waitForDisconnected(int timeoutMs = 30000);
    bool isConnected() const;
    QLocalSocket& socket();
    void close();

private:
    QString m_path;
    QLocalSocket m_socket;
    TasksProcessorLocalServerConnection m_connection;
    QStringList m_received;
};

/** The task as one frame of the wire, length included, to be sent raw. */
QByteArray taskFrame(AdminTask& task);

/** A task for program with the argument text, as tavdesk sends it (id and client pid 0 unless given). */
AdminTask makeCreateProcessTask(const QString& program, const QString& args, bool wait, quint32 id = 0);
