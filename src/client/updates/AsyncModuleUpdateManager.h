// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "client/updates/BaseModuleUpdateManager.h"
#include "client/updates/ThreadsManager.h"
#include "kescl/events/kesRaisesVaEvents.h"

class ModuleUpdateManager;

/**
 * Runs check, download, install and reset of the ModuleUpdateManager it owns one at a time on a
 * worker thread of its own; every other call goes straight to that manager on the calling thread.
 * Destruction aborts the running operation, drops the queued ones and returns once the worker
 * thread has ended.
 */
class AsyncModuleUpdateManager : public BaseModuleUpdateManager, public kesRaisesVaEvents
{
public:
    /** The event raised after a check, download or install, with the result as an int argument. */
    static constexpr int kOperationFinishedEvent = 0;

    explicit AsyncModuleUpdateManager(std::unique_ptr<ModuleUpdateManager> manager);
    ~AsyncModuleUpdateManager() override;

    bool autoCheckEnabled() const override;
    /** Queues a check; true once queued. */
    bool check() override;
    bool isUpdateAvailable() const override;
    std::shared_ptr<const BaseModuleUpdateInfo> updateInfo() const override;
    /** Queues a download; true once queued. */
    bool download() override;
    /** Queues an install; true once queued. */
    bool install() override;
    qint32 stage() const override;
    qint32 state() const override;
    bool canDownload() const override;
    bool isDownloaded() const override;
    bool canInstall() const override;
    bool isInstalled() const override;
    std::shared_ptr<ModuleUpdateProgress> currentProgress() const override;
    bool abort() override;
    bool installerQuery() const override;
    void setModuleState(qint32 moduleState) override;
    qint32 isInstallDeferred() const override;
    bool setStateChangedCallback(StateChangedCallback callback) override;
    bool isInCallback() const override;
    /** Aborts the running operation at once and queues the reset; true once queued. */
    bool reset() override;
    std::string currentErrorText() const override;
    void setInitiator(qint32 initiator, qint32 initiatorId) override;
    UpdateInitiator initiator() const override;
    bool saveOrRestore(bool save) override;
    void setInstallOnModuleState(bool enable, qint32 moduleState) override;
    std::shared_ptr<BaseModuleUpdateWorker> worker(qint32 stage) const override;
    std::shared_ptr<BaseModuleUpdateWorker> currentWorker() const override;

    /** No operation is running or waiting. */
    bool isIdle() const;

private:
    enum class Operation : qint32
    {
        reset = 1,
        check = 2,
        download = 3,
        install = 4
    };

    bool enqueue(Operation operation);
    void workerLoop();
    bool takeOperation(Operation& operation);
    void runOperation(Operation operation);

    std::unique_ptr<ModuleUpdateManager> m_manager;
    ThreadsManager m_threads;
    // Guards the queue, busy and stopping; taken before the threads' mutex, never held while an
    // operation runs.
    mutable std::mutex m_queueMutex;
    std::deque<Operation> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
};
