// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include "kescl/signature/linux/FileDescriptor.h"
#include "taskwarden/SealedCopyBudget.h"

class SealedProgramCopy;

/**
 * Makes the sealed copy of a program a task named and checks its signer on a thread of its own,
 * so that one user's large program or slow check holds up no other user's task on the thread
 * that serves the socket. finished comes once, on the thread that started the check. A check
 * that goes before it ends is cancelled: its copy stops within one block, a signature check
 * being made is waited for.
 */
class SealedProgramCheck : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SealedProgramCheck)

public:
    explicit SealedProgramCheck(QObject* parent = nullptr);
    ~SealedProgramCheck() override;

    /** Copies are taken from account's budget; call before start. */
    void setAccount(const SealedCopyAccount& account);
    void start(const QString& path, const QString& expectedSigner);
    /** After finished: the checked copy, or null when the program was refused. */
    std::unique_ptr<SealedProgramCopy> takeProgram();
    /** After finished: whether the program was refused because its copy did not fit the budget. */
    bool wasOverBudget() const;

signals:
    void finished();

private:
    void onWorkDone();

    std::thread m_thread;
    std::atomic<bool> m_cancelled {false};
    SealedCopyAccount m_account;
    std::atomic<bool> m_overBudget {false};
    std::mutex m_mutex;
    std::unique_ptr<SealedProgramCopy> m_program;
    // The worker's last act is one byte into this pipe, which wakes the starting thread.
    FileDescriptor m_doneIn;
    FileDescriptor m_doneOut;
    std::unique_ptr<QSocketNotifier> m_doneNotifier;
};
