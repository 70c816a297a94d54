// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

class AdminTasksExeFileLauncher;

/**
 * Starts a program on tavdesk's behalf: through the task service when a server name is given,
 * and directly when there is none or the task does not succeed. An installer of a program folder
 * is started, either way, only while no other installer works in that folder: the launcher waits
 * for it through the event loop, saying so. Lives on the main thread; the task launcher and the
 * process it makes are its children. Connect to finished before launch, which may finish
 * synchronously.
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

    static constexpr int kFolderPollMs = 1000;

    /** How long the task service may run the program before it is started directly. */
    void setTaskResultTimeout(int msecs);
    /** The folder the program installs into; none by default (the program is no installer). */
    void setInstallFolder(const QString& folder);
    /** Whether the program's start now waits for another installer; nothing of it runs then. */
    bool isWaitingForOtherInstaller() const;
    /** Why the program was not started when the install folder's lock cannot be used; empty otherwise. */
    QString lockError() const;

signals:
    /** Whether the program ran and exited with 0; once per direct start, or once for the task. */
    void finished(bool ok);
    /** The program's start waits for another installer of the install folder (true) or no longer (false). */
    void waitingForOtherInstaller(bool waiting);

public slots:
    void launch();
    void launchViaQProcess();
    void onAdminTasksLauncherFinished(bool ok);
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError err);

private:
    using Step = void (QtExeFileLauncher::*)();

    /** Runs step now when no other installer works in the install folder, else once none does. */
    void whenFolderFree(Step step);
    void onFolderPoll();
    void launchThroughService();
    void finishProcess(bool ok);

    QString m_serverName;
    QString m_program;
    QStringList m_arguments;
    int m_taskResultTimeoutMs = kTaskResultTimeoutMs;
    QString m_installFolder;
    QTimer m_folderPoll;
    Step m_stepWhenFree = nullptr;
    bool m_waitingForFolder = false;
    QString m_lockError;
};
