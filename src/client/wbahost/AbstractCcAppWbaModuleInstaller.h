// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QObject>

/**
 * Downloads and runs the browser engine's installer once. Made by the engine check, child of it;
 * main thread. Its outcome is read after running(false).
 */
class AbstractCcAppWbaModuleInstaller : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractCcAppWbaModuleInstaller)

public:
    using QObject::QObject;
    ~AbstractCcAppWbaModuleInstaller() override = default;

    /** The download's error code; 0 when the download succeeded. */
    virtual int downloadErrorCode() const = 0;
    /** The installer was downloaded but could not be started. */
    virtual bool isLaunchFailed() const = 0;
    /** Why the installer was not started, when that is known (an install lock nobody can use). */
    virtual QString launchError() const = 0;
    /** The user gave up the installation. */
    virtual bool isAborted() const = 0;

signals:
    void running(bool isRunning);
    void progressChanged(qlonglong done, qlonglong total);
    /** The installer waits for another installation of the program folder to end (true), or no longer. */
    void waitingForOtherInstallation(bool waiting);

public slots:
    /** Starts the download; running(true) now, running(false) once the installer has run or failed. */
    virtual void install() = 0;
    /** Gives the installation up; running(false) follows. */
    virtual void abort() = 0;
};
