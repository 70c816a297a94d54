// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/TaskwardenMain.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "platform/AbstractProgramFolderLock.h"
#include "platform/linux/NamedMutexFlock.h"
#include "taskwarden/AdminTasksProcessorServer.h"
#include "taskwarden/linux/DescriptorLimit.h"
#include "taskwarden/linux/ProcessPriority.h"
#include "taskwarden/linux/RuntimeFolder.h"
#include "taskwarden/linux/SealedProgramCheck.h"

namespace
{
/**
 * A restart is a start for the service manager, which gives up on a service started more than 5
 * times in 10 s: the service restarts itself at most once in such an interval.
 */
constexpr qint64 kMinRunBeforeRestartMs = 10 * 1000;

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

/** Names the program folder this service installs in the link beside its socket, replaced whole. */
void publishProgramFolder(const QString& runtimeFolder, const QString& programFolder)
{
    const QByteArray link
        = QFile::encodeName(runtimeFolder + QLatin1Char('/') + QLatin1String(kAdminTasksProgramFolderLink));
    const QByteArray made = link + ".new";
    ::unlink(made.constData());
    if (::symlink(QFile::encodeName(programFolder).constData(), made.constData()) != 0
        || ::rename(made.constData(), link.constData()) != 0) {
        std::fprintf(stderr, "taskwarden: cannot name its program folder in %s\n", qUtf8Printable(runtimeFolder));
        ::unlink(made.constData());
    }
}

/** Exit status of a command line the service does not know, as daemons and command-line tools use it. */
constexpr int kUsageExitStatus = 2;

void printUsage(std::FILE* to, const QString& socketPath)
{
    std::fprintf(to,
        "Usage: taskwarden [--help]\n"
        "The Tavora task service: runs installers signed by \"Brenmark Ltd.\" as root for the local\n"
        "users' tavdesk, serving them on %s.\n"
        "It takes no arguments; its systemd unit taskwarden.service starts it.\n"
        "  -h, --help  show this text and end\n",
        qUtf8Printable(socketPath));
}

/**
 * The service is started with no arguments; anything else is a mistake told before the service
 * touches its folder. -1 when the service is to run, else the exit status.
 */
int handleCommandLine(int argc, char** argv, const QString& socketPath)
{
    if (argc <= 1) {
        return -1;
    }
    const auto isHelp = [](const QByteArray& argument) {
        return argument == "--help" || argument == "-h";
    };
    if (argc == 2 && isHelp(argv[1])) {
        printUsage(stdout, socketPath);
        return 0;
    }
    int unknown = 1;
    while (unknown < argc - 1 && isHelp(argv[unknown])) {
        ++unknown;
    }
    std::fprintf(stderr, "taskwarden: unknown argument \"%s\"\n", argv[unknown]);
    printUsage(stderr, socketPath);
    return kUsageExitStatus;
}
} // namespace

int taskwardenMain(int argc, char** argv)
{
    // Only a lock this service holds itself is ever named to the programs it runs.
    qunsetenv(AbstractProgramFolderLock::kEnvironmentName);
    const QString socketPath = adminTasksSocketPath();
    const int usageStatus = handleCommandLine(argc, argv, socketPath);
    if (usageStatus >= 0) {
        return usageStatus;
    }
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
        // A second start serves nothing: said, and not reported as a service that started.
        std::fprintf(stderr, "taskwarden: another taskwarden is already running on %s\n", qUtf8Printable(socketPath));
        return 1;
    }
    setNormalProcessPriority();
    // Every connection and every running task takes descriptors; the server bounds its
    // connections by what this leaves.
    const qint64 descriptors = DescriptorLimit::raiseToHard();

    QElapsedTimer running;
    running.start();
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    // Taken now: after an update replaced the file, the running image no longer has a path.
    const QString ownPath = QCoreApplication::applicationFilePath();
    // Clients learn from it where the record of an install they lost track of lies.
    publishProgramFolder(folder, QCoreApplication::applicationDirPath());

    auto server = std::make_unique<AdminTasksProcessorServer>(socketPath);
    server->setProgramFile(ownPath);
    server->start();
    if (server->localServer().isListening()) {
        qInfo("taskwarden: serving on %s, at most %d connections, %lld descriptors", qUtf8Printable(socketPath),
            server->localServer().maxConnections(), static_cast<long long>(descriptors));
    }
    bool restart = false;
    QTimer restartDelay;
    restartDelay.setSingleShot(true);
    // Quitting ends every waited-for program's watch and every connection: only when idle.
    const auto quitWhenIdle = [&restart, &server, &running, &restartDelay] {
        if (!restart || server->localServer().hasConnections() || server->hasRunningTasks()) {
            return;
        }
        const qint64 early = kMinRunBeforeRestartMs - running.elapsed();
        if (early > 0) {
            restartDelay.start(static_cast<int>(early));
            return;
        }
        QCoreApplication::quit();
    };
    QObject::connect(&restartDelay, &QTimer::timeout, app.get(), quitWhenIdle);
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
    restartDelay.stop();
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
