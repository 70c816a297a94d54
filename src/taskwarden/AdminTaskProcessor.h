// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <optional>

#include <QObject>
#include <QProcessEnvironment>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/AdminTaskResult.h"
#include "taskwarden/SealedCopyBudget.h"

class DetachedProgram;
Q_DECLARE_OPAQUE_POINTER(DetachedProgram*)

/**
 * Carries out one admin task inside the task service and fills its result. Emits finished exactly
 * once, when the result is complete (possibly before process returns); the server then sends the
 * result and deletes the processor.
 */
class AdminTaskProcessor : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminTaskProcessor)

public:
    explicit AdminTaskProcessor(QObject* parent = nullptr);

    AdminTaskResult result() const;
    /** The user who sent the task, whom every program it starts is told of. */
    void setClientUid(quint32 uid);
    /** Whose budget the copies of the task's programs are taken from; set before process. */
    void setAccount(const SealedCopyAccount& account);
    const SealedCopyAccount& account() const;
    /** Whether a program of the task has been started; until then the task may be dropped unrun. */
    virtual bool hasStartedProgram() const;
    /**
     * Its sender has gone before its program started: nothing of it may start any more. True when
     * nothing runs for it and it may go at once; false when work it began (the check of its
     * program) stops at its next step first, after which the processor finishes with an error.
     */
    virtual bool abandon();
    /** The process id of the program the task waits for; 0 while it waits for none. */
    virtual qint64 programPid() const;
    /** Why the task was refused before its program could start, for the log; empty when it was not. */
    QByteArray refusal() const;

public slots:
    virtual void process(const AdminTask& task) = 0;

signals:
    void finished();
    /** A successful update asks the service to restart itself; follows finished. */
    void restartRequested();
    /**
     * A program started without waiting, a child of this processor until a receiver takes it;
     * it comes before finished.
     */
    void detachedProgramStarted(DetachedProgram* program);

protected:
    /** Copies the task's type and id into the result and empties its error. */
    void setTask(const AdminTask& task);
    /**
     * The environment of a program this task starts: the service's own, with the task's sender
     * named in it by the service alone, whatever the service inherited under that name.
     */
    QProcessEnvironment programEnvironment() const;

    AdminTaskResult m_result;
    std::optional<quint32> m_clientUid;
    SealedCopyAccount m_account;
    QByteArray m_refusal;
};
