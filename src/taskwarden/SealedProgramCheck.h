// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QFutureWatcher>
#include <QObject>
#include <QString>

class SealedProgramCopy;

/**
 * Makes the sealed copy of a program a task named and checks its signer on a worker thread, so
 * that one user's large program or slow check holds up no other user's task on the thread that
 * serves the socket. finished comes once, on the thread that started the check; a check whose
 * object goes before it ends is cancelled, and its copy freed on the worker.
 */
class SealedProgramCheck : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SealedProgramCheck)

public:
    explicit SealedProgramCheck(QObject* parent = nullptr);
    ~SealedProgramCheck() override;

    void start(const QString& path, const QString& expectedSigner);
    /** After finished: the checked copy, or null when the program was refused. */
    std::unique_ptr<SealedProgramCopy> takeProgram();

signals:
    void finished();

private:
    struct Work;

    std::shared_ptr<Work> m_work;
    QFutureWatcher<void> m_watcher;
};
