// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include <cstdio>
#include <memory>

#include <QSharedPointer>

#include "client/AppQApplication.h"
#include "client/CcApp.h"
#include "client/CcAppServices.h"
#include "client/CommandLine.h"
#include "client/QtAppDelayedShutdownManager.h"
#include "client/StartChecks.h"
#include "client/StartTimeLog.h"
#include "client/interfaces/AbstractCcAppMainWindowManager.h"
#include "client/settings/AppInfo.h"
#include "client/settings/RunInfo.h"
#include "platform/AbstractProgramFolderLock.h"
#include "platform/AbstractTerminationSignals.h"
#include "platform/StartEnvironment.h"

int main(int argc, char** argv)
{
    StartTimeLog::step("main");
    // Answered before anything needs a display or touches the user's files.
    const int answered = CommandLine::answer(argc, argv);
    if (answered >= 0) {
        return answered;
    }
    qputenv("QT_BEARER_POLL_TIMEOUT", "600000");
    // Started by an installer that runs under a folder's lock, it inherits that lock's name: the
    // lock is held for that installer alone, never for an installer this program starts.
    qunsetenv(AbstractProgramFolderLock::kEnvironmentName);
    // Started without HOME (env -i, some service managers): the user's home, not "/".
    StartEnvironment::ensureHome();
    StartEnvironment::dropRelativeFolders();
    StartEnvironment::keepChildStatuses();
    CcAppServices services;
    // Registering start at log-on shows nothing: install scripts and terminals without a display
    // must be able to do it.
    // No window of the program draws with OpenGL (the web view paints in software): raster windows
    // spare every start loading and setting up the GL driver before the first window appears.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    std::unique_ptr<QCoreApplication> app;
    if (CcApp::isCommandLineInstall(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Qt would abort the program, with advice to reinstall it, where it finds no display.
        const QString displayProblem = CommandLine::displayProblem(argc, argv);
        if (!displayProblem.isEmpty()) {
            std::fprintf(stderr, "tavdesk: %s\n", qUtf8Printable(displayProblem));
            return 1;
        }
        app = std::make_unique<AppQApplication>(argc, argv);
    }
    // All settings live under Brenmark/Tavora, and windows without a title of their own show it.
    QCoreApplication::setOrganizationName(QStringLiteral("Brenmark"));
    QCoreApplication::setApplicationName(productName());
    // Told once, before anything is read or written, rather than failing at every step.
    const QString problem = StartChecks::problem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "tavdesk: %s\n", qUtf8Printable(problem));
        return 1;
    }
    // The settings hold the account password: only the user may read them, from the first save on.
    if (!secureSettingsFile()) {
        qWarning("Failed to restrict access to the settings file");
    }
    StartTimeLog::step("application");

    auto crashHandler = services.installCrashHandler();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    StartTimeLog::step("crash handler");
    auto com = services.initializeCom();
    StartTimeLog::step("features library");

    auto runInfo = QSharedPointer<RunInfo>::create();
    auto shutdownManager = QSharedPointer<QtAppDelayedShutdownManager>::create();
    if (installUuid().isEmpty()) {
        createInstallUuid();
        runInfo->setFirstRun();
    }
    StartTimeLog::step("run information");
    auto mainWindowManager = services.createMainWindowManager();
    StartTimeLog::step("main window manager");

    // Log-out, a service stop or Ctrl+C end the program as the shut-down message does: state saved,
    // single-instance state released. A request after the first changes nothing.
    const std::unique_ptr<AbstractTerminationSignals> terminationSignals = AbstractTerminationSignals::create();

    auto ccApp = std::make_unique<CcApp>(argc, argv, runInfo, shutdownManager, mainWindowManager, services);
    if (terminationSignals) {
        QObject::connect(terminationSignals.get(), &AbstractTerminationSignals::terminationRequested, ccApp.get(),
            &CcApp::onTerminationRequested);
    }
    ccApp->setComInitializer(com.get());
    ccApp->start();
    StartTimeLog::step("event loop");
    shutdownManager->exec();

    const int exitCode = ccApp->finishAfterLoop();
    const CcApp::RestartPlan restart = ccApp->planRestart();
    ccApp->teardown();
    if (restart.due) {
        CcApp::restartSelf(restart.hidden, restart.passArguments);
    }
    ccApp.reset();
    mainWindowManager.reset();
    shutdownManager.reset();
    runInfo.reset();

    com.reset();
    crashHandler.reset();
    return exitCode;
}
