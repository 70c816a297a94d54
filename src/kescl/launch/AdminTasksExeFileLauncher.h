// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class AdminTasksProcessorClient;

/**
 * Runs one program through the task service as a waited-for "create_process" task and reports
 * once per launch whether it ran and exited with 0. Connecting and writing block the calling
 * (main) thread; the result, a lost connection or the time-out come through its event loop.
 */
class AdminTasksExeFileLauncher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminTasksExeFileLauncher)

public:
    static constexpr int kConnectTimeoutMs = 30000;
    static constexpr int kWriteTimeoutMs = 30000;

    AdminTasksExeFileLauncher(const QString& serverName, const QString& program, const QString& arguments,
        int resultTimeoutMs, QObject* parent = nullptr);

signals:
    void finished(bool ok);

public slots:
    /** Ignored while a launch is running. */
    void launch();
    void onGotTaskResult();
    void onDisconnected();
    void onTimedOut();

private:
    void finish(bool ok);

    QString m_serverName;
    QString m_program;
    QString m_arguments;
    AdminTasksProcessorClient* m_client = nullptr;
    QTimer m_resultTimer;
};
