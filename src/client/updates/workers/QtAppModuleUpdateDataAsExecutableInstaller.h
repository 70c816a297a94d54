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

class QEventLoop;

/**
 * Starts an update installer as a child of the program and waits for it, running a local event
 * loop on the calling thread (the update worker). Abort may come from any thread: install then
 * returns at once and the installer goes on running, also after this object is gone.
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

    /** The installer itself: its values stay 0, its abort ends the wait. */
    ModuleUpdateProgress* progress() override;
    std::string errorText() const override;
    /** Runs the installer; true when it ended with exit code 0 (or, not waited for, once it started). */
    bool install() override;
    bool installerQuery() const override;
    /** Ends a running install's wait, for good; the installer is left running. */
    bool abort() override;

signals:
    void aborted();

private:
    void onFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onErrorOccurred(QProcess::ProcessError error);
    void setErrorText(const std::string& text);
    void finishWait(bool result);
    void releaseProcess();

    const QString m_program;
    const QStringList m_arguments;
    const bool m_wait;
    // Made by install and gone when it returns, on the thread that ran it.
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QEventLoop> m_loop;
    bool m_result = false;
    bool m_waitEnded = false;
    std::atomic<bool> m_abortRequested {false};
    mutable std::mutex m_mutex;
    std::string m_errorText;
};
