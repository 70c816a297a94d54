// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QProcess>
#include <QString>

#include "taskwarden/AdminTaskProcessor.h"

class AbstractProgramFolderLock;
class SealedProgramCopy;

/**
 * Runs the one program of a "create_process" task once its signer is accepted, and waits for it
 * when the task asks. What runs is a sealed copy of the file taken before the check, so a file
 * swapped at the path after its check is not what runs.
 */
class CreateProcessTaskProcessor : public AdminTaskProcessor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateProcessTaskProcessor)

public:
    explicit CreateProcessTaskProcessor(QObject* parent = nullptr);
    ~CreateProcessTaskProcessor() override;

    /** A lock, held by the caller until this processor finishes, that a waited-for program holds on while it runs. */
    void setProgramFolderLock(const AbstractProgramFolderLock* lock);

public slots:
    void process(const AdminTask& task) override;
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError error);

signals:
    /** The program at path passed the signer check and is about to start. */
    void programChecked(const QString& path);

private:
    void finish(const char* error);

    QProcess* m_process = nullptr;
    const AbstractProgramFolderLock* m_folderLock = nullptr;
    std::unique_ptr<SealedProgramCopy> m_program;
    bool m_finished = false;
};
