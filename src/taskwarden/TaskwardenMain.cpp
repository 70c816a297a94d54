// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/TaskwardenMain.h"

#include <cstdio>
#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "platform/linux/NamedMutexFlock.h"
#include "taskwarden/AdminTasksProcessorServer.h"
#include "taskwarden/linux/ProcessPriority.h"
#include "taskwarden/linux/RuntimeFolder.h"
#include "taskwarden/linux/SealedProgramCheck.h"

namespace
{
/** The machine-wide instance lock; a file beside the socket, where no other user can put one. */
constexpr const char* kInstanceLockName = "98C99873-E53F-4611-A5FA-F7A782451040.lock";

/**
 * Under a service manager the restart is its job: the unit names an exit status that makes it
 * start the service again, so the new copy is the unit's main process rather than a stray child.
 */
bool restartExitStatus(int& status)
{
    bool ok = false;
    status = qEnvironmentVariableIntValue("TASKWARDEN_RESTART_EXIT_STATUS", &ok);
    return ok && status > 0 && status < 256;
}
} // namespace

int taskwardenMain(int argc, char** argv)
{
    const QString socketPath = adminTasksSocketPath();
    const QString folder = QFileInfo(socketPath).path();
    QString error;
    if (!RuntimeFolder::prepare(folder, error)) {
        std::fprintf(stderr, "taskwarden: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::unique_ptr<NamedMutexFlock> instanceLock
        = NamedMutexFlock::open(folder + QLatin1Char('/') + QLatin1String(kInstanceLockName));
    if (!instanceLock) {
        std::fprintf(stderr, "taskwarden: cannot make the instance lock in %s\n", qUtf8Printable(folder));
        return 1;
    }
    if (!instanceLock->isOwner()) {
        return 0;
    }
    setNormalProcessPriority();

    auto app = std::make_unique<QCoreApplication>(argc, argv);
    // Taken now: after an update replaced the file, the running image no longer has a path.
    const QString ownPath = QCoreApplication::applicationFilePath();

    auto server = std::make_unique<AdminTasksProcessorServer>(socketPath);
    server->start();
    if (server->localServer().isListening()) {
        qInfo("taskwarden: serving on %s", qUtf8Printable(socketPath));
    }
    bool restart = false;
    // Quitting ends every waited-for program's watch and every connection: only when idle.
    const auto quitWhenIdle = [&restart, &server] {
        if (restart && !server->localServer().hasConnections() && !server->hasRunningTasks()) {
            QCoreApplication::quit();
        }
    };
    QObject::connect(server.get(), &AdminTasksProcessorServer::restartRequested, app.get(), [&restart, quitWhenIdle] {
        restart = true;
        quitWhenIdle();
    });
    QObject::connect(
        &server->localServer(), &TasksProcessorLocalServer::hasConnectionsChanged, app.get(), [quitWhenIdle](bool has) {
            if (!has) {
                quitWhenIdle();
            }
        });
    QObject::connect(server.get(), &AdminTasksProcessorServer::taskFinished, app.get(), quitWhenIdle);

    const int exitCode = QCoreApplication::exec();
    server.reset();
    // Checks of tasks that went are not waited for; at the end they get a moment to finish.
    if (!SealedProgramCheck::waitForLeftChecks(std::chrono::seconds(1))) {
        qWarning("taskwarden: ending while a program check still runs");
    }
    app.reset();

    if (restart) {
        instanceLock.reset();
        int status = 0;
        if (restartExitStatus(status)) {
            return status;
        }
        qInfo("taskwarden: restarting %s", qUtf8Printable(ownPath));
        QProcess::startDetached(ownPath, {});
    }
    return exitCode;
}
