// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/AsyncModuleUpdateManager.h"

#include "client/updates/ModuleUpdateManager.h"

namespace
{
// Nothing wakes the worker when an operation is queued: it looks at the queue this often.
constexpr std::chrono::milliseconds kPollInterval(50);
} // namespace

// Takes sole ownership of the wrapped manager. Queued operations run on a worker thread; every
// other call goes straight to the manager on the caller's thread.
AsyncModuleUpdateManager::AsyncModuleUpdateManager(std::unique_ptr<ModuleUpdateManager> manager)
    : m_manager(std::move(manager))
{
}

AsyncModuleUpdateManager::~AsyncModuleUpdateManager()
{
    {
        // Setting m_stopping and clearing the queue under the lock makes enqueue refuse new work
        // and leaves takeOperation nothing to hand out.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopping = true;
        m_queue.clear();
    }
    // Aborts whatever the worker is running now, so the join below does not wait for a whole
    // check, download or install.
    m_manager->abort();
    m_threads.stop();
    // An operation taken just before the abort may not have been running yet: abort again until
    // the worker has ended.
    m_threads.joinAll([this] { m_manager->abort(); });
    // Released only after every worker has ended, so no worker thread can reach a destroyed
    // manager.
    m_manager.reset();
}

bool AsyncModuleUpdateManager::autoCheckEnabled() const
{
    return m_manager->autoCheckEnabled();
}

// Returns as soon as the check is queued; its result comes later through kOperationFinishedEvent.
bool AsyncModuleUpdateManager::check()
{
    return enqueue(Operation::check);
}

// Read directly on the caller's thread, not through the queue, so it may reflect a state the
// worker is still changing.
bool AsyncModuleUpdateManager::isUpdateAvailable() const
{
    return m_manager->isUpdateAvailable();
}

std::shared_ptr<const BaseModuleUpdateInfo> AsyncModuleUpdateManager::updateInfo() const
{
    return m_manager->updateInfo();
}

bool AsyncModuleUpdateManager::download()
{
    return enqueue(Operation::download);
}

bool AsyncModuleUpdateManager::install()
{
    return enqueue(Operation::install);
}

qint32 AsyncModuleUpdateManager::stage() const
{
    return m_manager->stage();
}

qint32 AsyncModuleUpdateManager::state() const
{
    return m_manager->state();
}

bool AsyncModuleUpdateManager::canDownload() const
{
    return m_manager->canDownload();
}

bool AsyncModuleUpdateManager::isDownloaded() const
{
    return m_manager->isDownloaded();
}

bool AsyncModuleUpdateManager::canInstall() const
{
    return m_manager->canInstall();
}

bool AsyncModuleUpdateManager::isInstalled() const
{
    return m_manager->isInstalled();
}

std::shared_ptr<ModuleUpdateProgress> AsyncModuleUpdateManager::currentProgress() const
{
    return m_manager->currentProgress();
}

// Acts at once on the caller's thread; operations still in the queue are not removed and run
// afterwards.
bool AsyncModuleUpdateManager::abort()
{
    return m_manager->abort();
}

bool AsyncModuleUpdateManager::installerQuery() const
{
    return m_manager->installerQuery();
}

void AsyncModuleUpdateManager::setModuleState(qint32 moduleState)
{
    m_manager->setModuleState(moduleState);
}

qint32 AsyncModuleUpdateManager::isInstallDeferred() const
{
    return m_manager->isInstallDeferred();
}

bool AsyncModuleUpdateManager::setStateChangedCallback(StateChangedCallback callback)
{
    return m_manager->setStateChangedCallback(std::move(callback));
}

bool AsyncModuleUpdateManager::isInCallback() const
{
    return m_manager->isInCallback();
}

// The abort stops the running operation right away. The reset itself is queued, so it runs only
// after any operations queued before it.
bool AsyncModuleUpdateManager::reset()
{
    m_manager->abort();
    return enqueue(Operation::reset);
}

std::string AsyncModuleUpdateManager::currentErrorText() const
{
    return m_manager->currentErrorText();
}

void AsyncModuleUpdateManager::setInitiator(qint32 initiator, qint32 initiatorId)
{
    m_manager->setInitiator(initiator, initiatorId);
}

UpdateInitiator AsyncModuleUpdateManager::initiator() const
{
    return m_manager->initiator();
}

bool AsyncModuleUpdateManager::saveOrRestore(bool save)
{
    return m_manager->saveOrRestore(save);
}

void AsyncModuleUpdateManager::setInstallOnModuleState(bool enable, qint32 moduleState)
{
    m_manager->setInstallOnModuleState(enable, moduleState);
}

std::shared_ptr<BaseModuleUpdateWorker> AsyncModuleUpdateManager::worker(qint32 stage) const
{
    return m_manager->worker(stage);
}

std::shared_ptr<BaseModuleUpdateWorker> AsyncModuleUpdateManager::currentWorker() const
{
    return m_manager->currentWorker();
}

// Both conditions are needed: an operation already taken from the queue has left it empty, but
// m_busy still marks it as running.
bool AsyncModuleUpdateManager::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return !m_busy && m_queue.empty();
}

// Returns false, with nothing queued, when destruction has begun or no worker could be started.
bool AsyncModuleUpdateManager::enqueue(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Once destruction has begun nothing new runs.
    if (m_stopping) {
        return false;
    }
    m_queue.push_back(operation);
    // At most one worker is started; later calls find it running and only add to the queue it
    // polls.
    if (!m_threads.startIfNone([this] { workerLoop(); })) {
        // The operation is removed again so that no queued entry is left without a worker to run
        // it.
        m_queue.pop_back();
        return false;
    }
    return true;
}

void AsyncModuleUpdateManager::workerLoop()
{
    for (;;) {
        // Each pass waits up to 50 ms and ends the loop once stop is requested; the worker removes
        // itself before returning.
        if (m_threads.waitForStop(kPollInterval)) {
            m_threads.removeCurrentThread();
            return;
        }
        // The initial value is only a placeholder: takeOperation overwrites it whenever it returns
        // true.
        Operation operation = Operation::reset;
        if (!takeOperation(operation)) {
            continue;
        }
        runOperation(operation);
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // m_busy is cleared only after the operation and any finish event are done, so isIdle
        // stays false for that whole time.
        m_busy = false;
    }
}

bool AsyncModuleUpdateManager::takeOperation(Operation& operation)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_stopping || m_queue.empty()) {
        return false;
    }
    operation = m_queue.front();
    m_queue.pop_front();
    // m_busy is set under the same lock as the pop, so isIdle never sees an empty queue with the
    // operation not yet marked as running.
    m_busy = true;
    return true;
}

void AsyncModuleUpdateManager::runOperation(Operation operation)
{
    bool result = false;
    switch (operation) {
    // A reset returns here and raises no finish event; only check, download and install report
    // back.
    case Operation::reset:
        m_manager->reset();
        return;
    case Operation::check:
        result = m_manager->check();
        break;
    case Operation::download:
        result = m_manager->download();
        break;
    case Operation::install:
        result = m_manager->install();
        break;
    }
    // The manager's boolean result is sent as 0 or 1 with the finish event.
    raiseType(kOperationFinishedEvent, static_cast<int>(result));
}
