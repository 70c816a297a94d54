// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class AdminTasksExeFileLauncher;

/**
 * Starts a program on tavdesk's behalf: through the task service when a server name is given,
 * and directly when there is none or the task does not succeed. Lives on the main thread; the
 * task launcher and the process it makes are its children. Connect to finished before launch,
 * which may finish synchronously.
 */
class QtExeFileLauncher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtExeFileLauncher)

public:
    static constexpr int kTaskResultTimeoutMs = 180000;

    QtExeFileLauncher(
        const QString& serverName, const QString& program, const QStringList& arguments, QObject* parent = nullptr);
    ~QtExeFileLauncher() override;

    /** How long the task service may run the program before it is started directly. */
    void setTaskResultTimeout(int msecs);

signals:
    /** Whether the program ran and exited with 0; once per direct start, or once for the task. */
    void finished(bool ok);

public slots:
    void launch();
    void launchViaQProcess();
    void onAdminTasksLauncherFinished(bool ok);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError err);

private:
    void finishProcess(bool ok);

    QString m_serverName;
    QString m_program;
    QStringList m_arguments;
    int m_taskResultTimeoutMs = kTaskResultTimeoutMs;
};
