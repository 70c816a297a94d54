// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

class AbstractAppStateManager;
class AbstractCcAppCore;
class AbstractCcAppMainWindow;
class AbstractCcAppMainWindowManager;
class AbstractCcAppModuleUpdater;
class AbstractCcAppNotificationsModule;
class AbstractCcAppRunStats;
class AbstractCcAppServices;
class AbstractCcAppTrayIcon;
class AbstractCcAppWbaCore;
class AbstractCcAppWbaModuleChecker;
class CcAppDelayedShutdownManager;
class ComInitializer;
class QMessageBox;
class QtAppDelayedShutdownManager;
class RunInfo;
class WbaEntryLibrary;

/**
 * The application object: runs the start sequence, owns every long-lived service of the shell
 * and releases them in order at the end. Main thread only.
 */
class CcApp : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcApp)

public:
    /** What main must do after the loop: restart, and with which of this run's arguments. */
    struct RestartPlan
    {
        bool due = false;
        bool hidden = false;
        bool passArguments = false;
    };

    CcApp(int argc, char** argv, const QSharedPointer<RunInfo>& runInfo,
        const QSharedPointer<QtAppDelayedShutdownManager>& shutdownManager,
        const QSharedPointer<AbstractCcAppMainWindowManager>& mainWindowManager, AbstractCcAppServices& services);
    ~CcApp() override;

    void setComInitializer(ComInitializer* com);

    /** The start sequence; its outcome is in the flags. */
    void start();

    bool isStartAborted() const;
    bool isFailedToInitialize() const;
    bool isCancelledByUser() const;
    bool isRestartAfterUpdates() const;
    bool isStartHidden() const;

    bool needsRestart() const;
    QSharedPointer<AbstractCcAppMainWindow> mainWindow() const;

    /** Shows the failure box when the start failed (not when the user cancelled); the exit code. */
    int finishAfterLoop();
    /** Decides the restart before anything is released. */
    RestartPlan planRestart() const;
    /** Releases the services, main window first, single-instance state last. */
    void teardown();

    /** Whether the command line only registers or removes start at log-on, which needs no display. */
    static bool isCommandLineInstall(int argc, char** argv);

    /** Starts a detached copy of the program. */
    static void restartSelf(bool hidden, bool passArguments);
    /** The new copy's arguments, from this run's (program path first). */
    static QStringList restartArguments(bool hidden, bool passArguments, const QStringList& arguments);

public slots:
    void showAbout();
    void onWbaChecked(bool ok);
    void onAboutToQuit();
    void onMainWindowReady();
    /**
     * The system asks the program to end: the orderly shut-down, and every box closes as if the
     * user had closed it and none shows afterwards, so that the start or the end goes on.
     */
    void onTerminationRequested();

private:
    void parseCommandLine();
    void setCommandLineInstall(bool install);
    void checkSingleInstance();
    void createCore();
    void createModuleUpdater();
    void createTrayIcon();
    void createNotificationsModule();
    void checkBrowserEngine();
    void createMainUi();
    void abortStart();
    void markClosingIfPrimary();
    QString aboutSuffix() const;

    ComInitializer* m_com = nullptr;
    bool m_startAborted = false;
    bool m_failedToInitialize = false;
    bool m_cancelledByUser = false;
    bool m_restartAfterUpdates = false;
    bool m_startHidden = false;
    QSharedPointer<AbstractAppStateManager> m_stateManager;
    QSharedPointer<AbstractCcAppCore> m_core;
    QSharedPointer<AbstractCcAppModuleUpdater> m_moduleUpdater;
    QSharedPointer<AbstractCcAppWbaCore> m_wbaCore;
    QSharedPointer<AbstractCcAppMainWindow> m_mainWindow;
    QSharedPointer<AbstractCcAppTrayIcon> m_trayIcon;
    QSharedPointer<AbstractCcAppNotificationsModule> m_notifications;
    QSharedPointer<CcAppDelayedShutdownManager> m_delayedShutdown;
    QSharedPointer<RunInfo> m_runInfo;
    QSharedPointer<AbstractCcAppRunStats> m_runStats;
    QSharedPointer<QtAppDelayedShutdownManager> m_shutdownManager;
    QSharedPointer<AbstractCcAppMainWindowManager> m_mainWindowManager;
    std::shared_ptr<WbaEntryLibrary> m_entryLibrary;
    int m_argc = 0;
    char** m_argv = nullptr;
    AbstractCcAppServices& m_services;
    QPointer<AbstractCcAppWbaModuleChecker> m_wbaChecker;
    // The About box that is open, if any: a second request brings it to the front.
    QPointer<QMessageBox> m_aboutBox;
};
