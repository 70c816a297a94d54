// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include "taskwarden/SealedCopyBudget.h"
#include "taskwarden/linux/InstallFolders.h"

class SealedProgramCopy;

/**
 * Makes the sealed copy of a program a task named and checks its signer on a thread of its own,
 * so that one user's large program or slow check holds up no other user's task on the thread
 * that serves the socket. finished comes once, on the thread that started the check. A check
 * that goes before it ends is cancelled without a wait: its copy stops within one block, and a
 * signature check being made (which may wait for the network) ends on its own and drops what it
 * made.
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
    /** The folders the program is to install into, classified against programFolder (an identity); before start. */
    void setInstallFolders(const QStringList& folders, const QString& programFolder);
    /** After finished, for a program whose signer was accepted: what the folders set are. */
    InstallFolders installFolders() const;
    void start(const QString& path, const QString& expectedSigner);
    /**
     * Stops the check at its next step, from the event loop's thread: the copy within one block,
     * and nothing after a signature check being made; finished still comes, for a refused program.
     */
    void cancel();
    /** After finished: the checked copy, or null when the program was refused. */
    std::unique_ptr<SealedProgramCopy> takeProgram();
    /**
     * After finished: why the check could not be made when the fault was the service's and not the
     * program's (its copy does not fit the budget, no descriptor, thread or memory left); empty
     * when the program was checked.
     */
    QByteArray serviceFailure() const;

    /**
     * Waits up to timeout for the threads of checks that went before their end; true when none
     * runs any more. For the end of the process, so that none is cut off in the middle.
     */
    static bool waitForLeftChecks(std::chrono::milliseconds timeout);

signals:
    void finished();

private:
    struct Work;

    void onWorkDone();
    void failWithoutCheck(const QByteArray& reason);

    std::thread m_thread;
    // Shared with the thread, which may outlive this object.
    std::shared_ptr<Work> m_work;
    std::unique_ptr<QSocketNotifier> m_doneNotifier;
};
