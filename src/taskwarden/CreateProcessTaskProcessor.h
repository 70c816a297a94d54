// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QProcess>
#include <QString>

#include "taskwarden/AdminTaskProcessor.h"

class AbstractProgramFolderLock;
class SealedProgramCheck;
class SealedProgramCopy;

/**
 * Runs the one program of a "create_process" task once its signer is accepted, and waits for it
 * when the task asks. What runs is a sealed copy of the file taken before the check, so a file
 * swapped at the path after its check is not what runs; copy and check run on a worker thread,
 * so the task finishes after process has returned unless it is refused at once.
 */
class CreateProcessTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateProcessTaskProcessor)

public:
    explicit CreateProcessTaskProcessor(QObject* parent = nullptr);
    ~CreateProcessTaskProcessor() override;

    /** A lock, held by the caller until this processor finishes, that a waited-for program holds on while it runs. */
    void setProgramFolderLock(AbstractProgramFolderLock* lock);
    bool hasStartedProgram() const override;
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
    /** Starts the program: the sealed copy when there is one, else the file at the path. */
    void startProgram();
    void connectProcess();
    void finish(const char* error);

    CreateProcessAdminTask m_task;
    QString m_path;
    SealedProgramCheck* m_check = nullptr;
    QProcess* m_process = nullptr;
    AbstractProgramFolderLock* m_folderLock = nullptr;
    std::unique_ptr<SealedProgramCopy> m_program;
    // The copy's memory stays in use while a waited-for program started from it runs.
    SealedCopyBudget::Reservation m_reservation;
    bool m_started = false;
    bool m_finished = false;
};
