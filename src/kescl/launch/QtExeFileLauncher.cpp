// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/launch/QtExeFileLauncher.h"

#include <algorithm>

#include "kescl/launch/AdminTasksExeFileLauncher.h"
#include "kescl/launch/JoinCommandLineArguments.h"
#include "kescl/launch/OtherInstaller.h"

QtExeFileLauncher::QtExeFileLauncher(
    const QString& serverName, const QString& program, const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_serverName(serverName)
    , m_program(program)
    , m_arguments(arguments)
    , m_folderPoll(this)
{
    m_folderPoll.setSingleShot(true);
    m_folderPoll.setInterval(kFolderPollMs);
    connect(&m_folderPoll, &QTimer::timeout, this, &QtExeFileLauncher::onFolderPoll);
}

QtExeFileLauncher::~QtExeFileLauncher()
{
    // A process still running is killed with its QProcess; its end is no news for anyone.
    for (QProcess* process : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
    }
}

void QtExeFileLauncher::setTaskResultTimeout(int msecs)
{
    m_taskResultTimeoutMs = msecs;
}

void QtExeFileLauncher::setInstallFolder(const QString& folder)
{
    m_installFolder = folder;
}

bool QtExeFileLauncher::isWaitingForOtherInstaller() const
{
    return m_waitingForFolder;
}

QString QtExeFileLauncher::lockError() const
{
    return m_lockError;
}

void QtExeFileLauncher::launch()
{
    // A task sent now would wait in the service for as long as the other installer runs, with no
    // way to take it back; waiting here is seen by the user and ends with this launcher.
    whenFolderFree(&QtExeFileLauncher::launchThroughService);
}

void QtExeFileLauncher::launchThroughService()
{
    // The joined text has no escaping: the task service would split an item holding a double
    // quote into other items, and hand a privileged program arguments nobody gave.
    const bool quoted = std::any_of(
        m_arguments.cbegin(), m_arguments.cend(), [](const QString& item) { return item.contains(QLatin1Char('"')); });
    if (m_serverName.isEmpty() || quoted) {
        launchViaQProcess();
        return;
    }
    auto* tasks = new AdminTasksExeFileLauncher(
        m_serverName, m_program, joinCommandLineArguments(m_arguments), m_taskResultTimeoutMs, this);
    connect(tasks, &AdminTasksExeFileLauncher::finished, this, &QtExeFileLauncher::onAdminTasksLauncherFinished);
    tasks->launch();
}

void QtExeFileLauncher::launchViaQProcess()
{
    auto* process = new QProcess(this);
    // Nobody reads the program's output: left in a pipe it would stall the program once the pipe
    // is full, and a program reading its input would wait forever.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
        &QtExeFileLauncher::onProcessFinished);
    connect(process, &QProcess::errorOccurred, this, &QtExeFileLauncher::onProcessError);
    process->start(m_program, m_arguments, QIODevice::ReadWrite);
}

void QtExeFileLauncher::onAdminTasksLauncherFinished(bool ok)
{
    if (ok) {
        emit finished(true);
        return;
    }
    // The service's copy may still run (its answer came too late, or the service went away
    // while it ran): the program's own copy starts after it, never beside it.
    whenFolderFree(&QtExeFileLauncher::launchViaQProcess);
}

void QtExeFileLauncher::whenFolderFree(Step step)
{
    QString unusable;
    const bool otherRuns = !m_installFolder.isEmpty() && isOtherInstallerRunning(m_installFolder, &unusable);
    if (!unusable.isEmpty()) {
        // Waiting would change nothing: no installer can ever work in the folder.
        m_stepWhenFree = nullptr;
        m_lockError = QStringLiteral("The install lock of %1 cannot be used: %2").arg(m_installFolder, unusable);
        qWarning("%s", qUtf8Printable(m_lockError));
        if (m_waitingForFolder) {
            m_waitingForFolder = false;
            emit waitingForOtherInstaller(false);
        }
        emit finished(false);
        return;
    }
    if (!otherRuns) {
        m_stepWhenFree = nullptr;
        if (m_waitingForFolder) {
            m_waitingForFolder = false;
            emit waitingForOtherInstaller(false);
        }
        (this->*step)();
        return;
    }
    m_stepWhenFree = step;
    if (!m_waitingForFolder) {
        m_waitingForFolder = true;
        qInfo("Waiting for another installer in %s", qUtf8Printable(m_installFolder));
        emit waitingForOtherInstaller(true);
    }
    m_folderPoll.start();
}

void QtExeFileLauncher::onFolderPoll()
{
    if (m_stepWhenFree) {
        whenFolderFree(m_stepWhenFree);
    }
}

void QtExeFileLauncher::onProcessFinished(int exitCode, QProcess::ExitStatus /*exitStatus*/)
{
    finishProcess(exitCode == 0);
}

void QtExeFileLauncher::onProcessError(QProcess::ProcessError /*err*/)
{
    finishProcess(false);
}

void QtExeFileLauncher::finishProcess(bool ok)
{
    // A crash reports an error and then the end: the first of them is the outcome of this start.
    if (QObject* process = sender()) {
        process->disconnect(this);
    }
    emit finished(ok);
}
