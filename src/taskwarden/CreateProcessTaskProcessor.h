// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QProcess>
#include <QString>

#include "taskwarden/AdminTaskProcessor.h"
#include "taskwarden/ProgramFolderLockWait.h"
#include "taskwarden/linux/InstallFolders.h"

class SealedProgramCheck;
class SealedProgramCopy;

/**
 * Runs the one program of a "create_process" task once its signer is accepted, and waits for it
 * when the task asks. What runs is a sealed copy of the file taken before the check, so a file
 * swapped at the path after its check is not what runs; copy and check run on a worker thread,
 * so the task finishes after process has returned unless it is refused at once.
 *
 * An installer of the service's program folder (its arguments name that folder with /DIR, or it
 * is an update program) runs only under the folder's lock, taken once its signer is accepted and
 * where it installs is known: one installer at a time works there, whichever task started it, and
 * no unchecked file ever waits holding the lock. An update program that names another folder is
 * refused before it starts: an installer that might take on its sender's identity never runs
 * under the lock of a folder it does not install into.
 */
class CreateProcessTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateProcessTaskProcessor)

public:
    explicit CreateProcessTaskProcessor(QObject* parent = nullptr);
    ~CreateProcessTaskProcessor() override;

    /** The folder whose lock the installers of it run under: the service's own, unless a test moves it. */
    void setProgramFolder(const QString& folder);
    /** The limit of the wait for the program folder's lock; a test shortens it. */
    void setLockWait(int msecs);
    /** Makes the program an update of the program folder: it installs there and nowhere else. */
    void setUpdateProgram(bool update);
    bool hasStartedProgram() const override;
    bool abandon() override;
    qint64 programPid() const override;

public slots:
    void process(const AdminTask& task) override;
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError error);
    void onProgramChecked();

signals:
    /** The program at path passed the signer check and is about to start. */
    void programChecked(const QString& path);

private:
    /** Starts the program now, or once the program folder's lock is held when it installs there. */
    void startWhereItInstalls();
    void onFolderLocked();
    void onFolderRefused();
    /** Starts the program: the sealed copy when there is one, else the file at the path. */
    void startProgram();
    /** Ends the task with an error, saying why in the service's log. */
    void refuse(const QByteArray& reason);
    void connectProcess();
    void finish(const char* error);

    CreateProcessAdminTask m_task;
    QString m_path;
    QStringList m_arguments;
    QString m_programFolder;
    int m_lockWaitMs = ProgramFolderLockWait::kDefaultWaitMs;
    bool m_updateProgram = false;
    InstallFolders m_installFolders;
    ProgramFolderLockWait* m_lockWait = nullptr;
    SealedProgramCheck* m_check = nullptr;
    QProcess* m_process = nullptr;
    std::unique_ptr<SealedProgramCopy> m_program;
    // The copy's memory stays in use while a waited-for program started from it runs.
    SealedCopyBudget::Reservation m_reservation;
    bool m_started = false;
    bool m_finished = false;
    bool m_abandoned = false;
};
