// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QString>

#include "taskwarden/TasksProcessorLocalServer.h"

class AdminTaskProcessor;
class DetachedProgram;
class SealedCopyBudget;

/**
 * Turns the messages of the task service's connections into running task processors and sends each
 * processor's result back on the connection its task came from, in the order they finish. Text that
 * does not read as a task is answered with the error "unknown" in its place. One user runs at most
 * kMaxTasksPerUser tasks at a time, each from its arrival on, the copy and check of its program
 * included, and a program started without waiting until it ends; all users together at most
 * kMaxTasksOverall, where a program that runs as its own sender's user, not as the service, counts
 * against that user alone; their programs' sealed copies share one SealedCopyBudget. A task beyond a
 * limit is answered with the error "unknown" and not run. A task whose connection closes before its
 * program started is dropped: its client has gone, and may already have run the program itself; a
 * check of its program that is still running stops at its next step and counts against its sender
 * until it has.
 * What one user makes it log is bounded by the local server's UserLogLimit.
 */
class AdminTasksProcessorServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdminTasksProcessorServer)

public:
    static constexpr int kMaxTasksPerUser = 8;
    /** Programs of the service's own user running or about to run at once, for all users together. */
    static constexpr int kMaxTasksOverall = 32;

    explicit AdminTasksProcessorServer(const QString& serverName, QObject* parent = nullptr);
    ~AdminTasksProcessorServer() override;

    TasksProcessorLocalServer& localServer();
    /**
     * The service's own program file: a restart is asked for only once an update has replaced it,
     * since restarting into the same file changes nothing. Unset, every request is passed on.
     */
    void setProgramFile(const QString& path);
    /** Whether a processor is still at work; a restart waits for none to be. */
    bool hasRunningTasks() const;

signals:
    void restartRequested();
    /** A processor finished and its result went out (or was dropped with its connection). */
    void taskFinished();

public slots:
    void start();
    void stop();
    void onMessageReceived(TasksProcessorLocalServer::connection_id id, const QString& message);
    void onTaskProcessFinished();
    void onRestartRequestedByTask();
    void onDetachedProgramStarted(DetachedProgram* program);
    void onConnectionClosed(TasksProcessorLocalServer::connection_id id);

private:
    struct RunningTask
    {
        TasksProcessorLocalServer::connection_id connection = 0;
        quint32 uid = 0;
    };

    int tasksOf(quint32 uid) const;
    /** Tasks and programs that hold one of the places all users share. */
    int sharedPlacesInUse() const;
    /** Whether the program pid runs as its sender uid, not as the service. */
    static bool runsAsItsSender(qint64 pid, quint32 uid);

    TasksProcessorLocalServer m_server;
    std::shared_ptr<SealedCopyBudget> m_sealedCopies;
    QString m_programFile;
    QHash<AdminTaskProcessor*, RunningTask> m_processors;
    QHash<DetachedProgram*, quint32> m_detached;
};
