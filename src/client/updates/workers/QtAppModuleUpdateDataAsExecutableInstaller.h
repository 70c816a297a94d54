// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "client/updates/ModuleUpdateDataInstaller.h"
#include "kescl/data/qt/TOperationProgress.h"

class AbstractProgramFolderLock;
class QEventLoop;

/**
 * Starts an update installer as a child of the program and waits for it, running a local event
 * loop on the calling thread (the update worker). Abort may come from any thread: install then
 * returns at once and the installer goes on running, also after this object is gone. The installer
 * starts only while no other one works in the program folder, and holds that folder's lock.
 */
class QtAppModuleUpdateDataAsExecutableInstaller : public QObject,
                                                   public ModuleUpdateDataInstaller,
                                                   public TOperationProgress<quint64>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtAppModuleUpdateDataAsExecutableInstaller)

public:
    QtAppModuleUpdateDataAsExecutableInstaller(const QString& program, const QStringList& arguments, bool wait);
    ~QtAppModuleUpdateDataAsExecutableInstaller() override;

    /** The folder the installer installs into: the program's own, unless a test moves it. */
    void setProgramFolder(const QString& folder);

    /** The installer itself: its values stay 0, its abort ends the wait. */
    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    /** Runs the installer; true when it ended with exit code 0 (or, not waited for, once it started). */
    bool install() override;
    bool installerQuery() const override;
    bool isWaitingForOtherInstaller() const override;
    /** Ends a running install's wait, for good; the installer is left running. */
    bool abort() override;

signals:
    void aborted();

private:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError error);
    void setErrorText(const std::string& text);
    void finishWait(bool result);
    /** Waits in the local loop until this object holds the program folder's lock; false when aborted. */
    bool waitForProgramFolder();
    /** Sets the error when the program folder's lock can never be taken; whether it can't. */
    bool noteUnusableLock();
    void releaseProcess();

    const QString m_program;
    const QStringList m_arguments;
    const bool m_wait;
    QString m_programFolder;
    // Made by install and gone when it returns, on the thread that ran it.
    std::unique_ptr<AbstractProgramFolderLock> m_folderLock;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QEventLoop> m_loop;
    bool m_result = false;
    bool m_waitEnded = false;
    std::atomic<bool> m_abortRequested {false};
    std::atomic<bool> m_waitingForFolder {false};
    mutable std::mutex m_mutex;
    std::string m_errorText;
};
