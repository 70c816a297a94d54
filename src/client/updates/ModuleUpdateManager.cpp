// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ModuleUpdateManager.h"

#include <utility>

#include "client/updates/BaseModuleUpdateChecker.h"
#include "client/updates/ModuleUpdateDataChecker.h"
#include "client/updates/ModuleUpdateDataInstaller.h"
#include "client/updates/ModuleUpdateDataRetriever.h"
#include "client/updates/ModuleUpdateInstallPrerequisitesChecker.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"
#include "client/updates/ModuleUpdateManagerSnapshot.h"
#include "client/updates/ModuleUpdateStage.h"

namespace
{
// The stage and state enumerators as the qint32 values kept in m_stage and m_state, so they can
// serve as case labels in workerLocked.
constexpr qint32 kCheckForUpdate = static_cast<qint32>(ModuleUpdateStage::checkForUpdate);
constexpr qint32 kDownload = static_cast<qint32>(ModuleUpdateStage::download);
constexpr qint32 kCheckDownloadedData = static_cast<qint32>(ModuleUpdateStage::checkDownloadedData);
constexpr qint32 kCheckInstallPrerequisites = static_cast<qint32>(ModuleUpdateStage::checkInstallPrerequisites);
constexpr qint32 kInstall = static_cast<qint32>(ModuleUpdateStage::install);

constexpr qint32 kIdle = static_cast<qint32>(ModuleUpdateState::idle);
constexpr qint32 kRunning = static_cast<qint32>(ModuleUpdateState::running);
constexpr qint32 kFailed = static_cast<qint32>(ModuleUpdateState::failed);
constexpr qint32 kSucceeded = static_cast<qint32>(ModuleUpdateState::succeeded);

// Puts value into field under the lock; the worker it replaces is destroyed after the lock is
// released, since a worker's destructor may take its time or call back.
template <typename T>
void replaceWorker(std::mutex& mutex, std::shared_ptr<T>& field, std::shared_ptr<T> value)
{
    std::unique_lock<std::mutex> lock(mutex);
    std::shared_ptr<T> previous = std::exchange(field, std::move(value));
    lock.unlock();
}

// The worker handed out keeps its owner alive for as long as the caller holds the part.
template <typename Part, typename Owner>
std::shared_ptr<Part> sharedPart(const std::shared_ptr<Owner>& owner, Part* part)
{
    // A null part yields null rather than a pointer that owns the owner yet points at nothing.
    if (!part) {
        return nullptr;
    }
    // Aliasing constructor: the result shares owner's count but points at part, so an update info
    // held inside a checker stays valid after that checker leaves m_checker.
    return std::shared_ptr<Part>(owner, part);
}
} // namespace

// Holds the manager's one operation slot for the life of an operation, when it was free. A slot
// taken over from setModuleState is adopted as it stands.
class ModuleUpdateManager::OperationScope
{
public:
    // take competes for a free slot; adopt is for a slot already marked busy by
    // takeDeferredInstallLocked, whose flag only an adopting scope clears.
    enum Mode
    {
        take,
        adopt
    };

    OperationScope(ModuleUpdateManager& manager, Mode mode)
        : m_manager(manager)
    {
        if (mode == adopt) {
            m_held = true;
            return;
        }
        std::lock_guard<std::mutex> lock(m_manager.m_mutex);
        // When the slot was busy, m_held stays false and the flag, already true, is left for its
        // holder to clear.
        m_held = !m_manager.m_operationRunning;
        m_manager.m_operationRunning = true;
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    ~OperationScope()
    {
        // A scope that lost the race must not free the slot of the operation still running.
        if (!m_held) {
            return;
        }
        bool installNow = false;
        {
            std::lock_guard<std::mutex> lock(m_manager.m_mutex);
            m_manager.m_operationRunning = false;
            // A module state reported meanwhile found the slot taken: its install runs now.
            if (std::exchange(m_manager.m_moduleStateReportedWhileBusy, false)) {
                installNow = m_manager.takeDeferredInstallLocked();
            }
        }
        // The deferred install starts only after the lock is released, on this thread, before the
        // finishing operation's result reaches its caller.
        if (installNow) {
            // This nested scope frees the slot again afterwards and repeats the check, so a module
            // state reported during the deferred install is handled in turn.
            OperationScope operation(m_manager, adopt);
            m_manager.runInstall();
        }
    }

    bool held() const
    {
        return m_held;
    }

private:
    ModuleUpdateManager& m_manager;
    bool m_held = false;
};

ModuleUpdateManager::ModuleUpdateManager(std::unique_ptr<ModuleUpdateManagerCustomizer> customizer,
    std::unique_ptr<ModuleUpdateManagerSerializer> serializer)
    : m_customizer(std::move(customizer))
    , m_serializer(std::move(serializer))
{
}

ModuleUpdateManager::~ModuleUpdateManager()
{
    // Drops the callback first, then the workers, and only then the serializer and the customizer
    // that made them.
    m_callback.reset();
    m_installer.reset();
    m_prerequisitesChecker.reset();
    m_dataChecker.reset();
    m_retriever.reset();
    m_checker.reset();
    m_serializer.reset();
    m_customizer.reset();
}

bool ModuleUpdateManager::autoCheckEnabled() const
{
    // m_customizer is read without the lock since only the destructor replaces it.
    return m_customizer->autoCheckEnabled();
}

bool ModuleUpdateManager::check()
{
    OperationScope operation(*this, OperationScope::take);
    if (!operation.held()) {
        return false;
    }
    // The initiator is read once, so a later setInitiator applies to the next check only.
    const UpdateInitiator initiator = this->initiator();
    std::shared_ptr<BaseModuleUpdateChecker> checker
        = m_customizer->createChecker(initiator.initiator, initiator.initiatorId);
    // No checker: fails with stage, state and the kept checker untouched, and without notifying.
    if (!checker) {
        return false;
    }
    bool installed = false;
    bool downloaded = false;
    std::shared_ptr<BaseModuleUpdateChecker> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        installed = isInstalledLocked();
        downloaded = isDownloadedLocked();
        // The earlier checker is kept aside so it can be put back if the new one offers nothing
        // new.
        previous = std::exchange(m_checker, checker);
        m_stage = kCheckForUpdate;
        m_state = kRunning;
    }
    // Listeners see stage checkForUpdate running before the checker works.
    notify();

    const bool ok = checker->check();
    // An earlier result worth keeping is a download (data checked, or a later stage) or an
    // install.
    const bool keptEarlier = downloaded || installed;
    // Without a checker of its own the earlier result cannot name its version: any offer is new.
    const bool newOffer
        = keptEarlier && ok && !(previous && previous->sameVersion(previous->updateInfo(), checker->updateInfo()));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Example: previously installed (stage install, succeeded) and the check succeeds for the
        // same version: newOffer is false, so the old checker returns and stage goes back to
        // install with state succeeded; a failed check there ends the same way but returns false.
        // With nothing kept earlier the stage stays checkForUpdate with the check's outcome.
        if (!keptEarlier) {
            m_state = ok ? kSucceeded : kFailed;
        } else if (newOffer) {
            m_state = kSucceeded;
        } else {
            m_checker = previous;
            m_state = kSucceeded;
            m_stage = installed ? kInstall : kCheckDownloadedData;
        }
    }
    // Whichever checker lost is released only here, after the lock, since a worker's destructor
    // may call back.
    if (!keptEarlier || newOffer) {
        previous.reset();
    } else {
        checker.reset();
    }
    notify();
    return ok;
}

bool ModuleUpdateManager::isUpdateAvailable() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The checker is copied under the lock and asked without it, so a replacement meanwhile cannot
    // free it mid-call.
    const std::shared_ptr<BaseModuleUpdateChecker> checker = m_checker;
    lock.unlock();
    return checker && checker->isUpdateAvailable();
}

std::shared_ptr<const BaseModuleUpdateInfo> ModuleUpdateManager::updateInfo() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::shared_ptr<BaseModuleUpdateChecker> checker = m_checker;
    lock.unlock();
    if (!checker) {
        return nullptr;
    }
    return sharedPart(checker, checker->updateInfo());
}

bool ModuleUpdateManager::download()
{
    OperationScope operation(*this, OperationScope::take);
    if (!operation.held()) {
        return false;
    }
    std::shared_ptr<BaseModuleUpdateChecker> checker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stale abort from an earlier operation must not fail this one, so the flag is cleared
        // at the start.
        m_abortRequested = false;
        // A state left running with the slot free, as a restore can record, leaves checker null so
        // the download refuses.
        if (m_state != kRunning) {
            checker = m_checker;
        }
    }
    // Refuses without touching stage or state and without notifying.
    if (!checker || !checker->isUpdateAvailable()) {
        return false;
    }
    setStageAndState(kDownload, kRunning);
    notify();

    // info points into checker, which the local shared pointer keeps alive for both workers made
    // from it.
    const BaseModuleUpdateInfo* info = checker->updateInfo();
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = m_customizer->createRetriever(info);
    // The retriever is published before it runs, so abort and currentProgress reach it through
    // stage download.
    replaceWorker(m_mutex, m_retriever, retriever);
    bool ok = retriever && retriever->retrieve();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An abort requested while retrieving fails the download even when retrieve reported
        // success.
        ok = ok && !m_abortRequested;
    }
    if (ok) {
        // Verification runs within the same download call; its success leaves stage
        // checkDownloadedData succeeded, which isDownloadedLocked counts as downloaded.
        setStageAndState(kCheckDownloadedData, kRunning);
        notify();
        std::shared_ptr<ModuleUpdateDataChecker> dataChecker = m_customizer->createDataChecker(info, retriever);
        replaceWorker(m_mutex, m_dataChecker, dataChecker);
        ok = dataChecker && dataChecker->check();
    }
    // On failure the stage stays at the step that failed: download or checkDownloadedData.
    setState(ok ? kSucceeded : kFailed);
    notify();
    return ok;
}

bool ModuleUpdateManager::install()
{
    OperationScope operation(*this, OperationScope::take);
    if (!operation.held()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abortRequested = false;
        // Refuses while a state is running or when nothing is downloaded, without notifying.
        if (!canInstallLocked()) {
            return false;
        }
    }
    return runInstall();
}

bool ModuleUpdateManager::runInstall()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A prerequisites checker from an earlier install is reused; one is created only when none
    // exists, for example after reset or restore.
    std::shared_ptr<ModuleUpdateInstallPrerequisitesChecker> prerequisites = m_prerequisitesChecker;
    lock.unlock();
    if (!prerequisites) {
        prerequisites = m_customizer->createPrerequisitesChecker();
        replaceWorker(m_mutex, m_prerequisitesChecker, prerequisites);
    }
    setStageAndState(kCheckInstallPrerequisites, kRunning);
    notify();

    bool ok = false;
    if (prerequisites) {
        // The latest module state from setModuleState is handed over just before the check.
        lock.lock();
        const qint32 moduleState = m_moduleState;
        lock.unlock();
        prerequisites->setModuleState(moduleState);
        ok = prerequisites->check();
        lock.lock();
        // As in download, an abort during the check fails the install even if the check passed.
        ok = ok && !m_abortRequested;
        lock.unlock();
    }
    if (ok) {
        setStageAndState(kInstall, kRunning);
        notify();
        lock.lock();
        // The installer gets the info of whatever checker is current, or null when there is none,
        // plus the retriever of the download.
        const std::shared_ptr<BaseModuleUpdateChecker> checker = m_checker;
        const std::shared_ptr<ModuleUpdateDataRetriever> retriever = m_retriever;
        lock.unlock();
        const BaseModuleUpdateInfo* info = checker ? checker->updateInfo() : nullptr;
        std::shared_ptr<ModuleUpdateDataInstaller> installer = m_customizer->createInstaller(info, retriever);
        replaceWorker(m_mutex, m_installer, installer);
        ok = installer && installer->install();
    }
    // Failure leaves stage checkInstallPrerequisites or install with state failed; both still
    // count as downloaded, so install may be retried.
    setState(ok ? kSucceeded : kFailed);
    notify();
    return ok;
}

qint32 ModuleUpdateManager::stage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stage;
}

qint32 ModuleUpdateManager::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

bool ModuleUpdateManager::canDownload() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Mirrors download's own refusal tests without taking the operation slot, so true may still be
    // followed by a refused download once another operation starts.
    if (m_state == kRunning) {
        return false;
    }
    const std::shared_ptr<BaseModuleUpdateChecker> checker = m_checker;
    lock.unlock();
    return checker && checker->isUpdateAvailable();
}

bool ModuleUpdateManager::isDownloaded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return isDownloadedLocked();
}

bool ModuleUpdateManager::canInstall() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return canInstallLocked();
}

bool ModuleUpdateManager::isInstalled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return isInstalledLocked();
}

std::shared_ptr<ModuleUpdateProgress> ModuleUpdateManager::currentProgress() const
{
    // Null when the current stage has no worker or that worker has no progress; otherwise the
    // progress shares ownership with its worker.
    const std::shared_ptr<BaseModuleUpdateWorker> current = currentWorker();
    if (!current) {
        return nullptr;
    }
    return sharedPart(current, current->progress());
}

bool ModuleUpdateManager::abort()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Nothing running: reports success without setting the flag.
    if (m_state != kRunning) {
        return true;
    }
    // The flag is read by download after retrieving and by runInstall after the prerequisites
    // check, and cleared when the next operation starts.
    m_abortRequested = true;
    const std::shared_ptr<BaseModuleUpdateWorker> current = workerLocked(m_stage);
    lock.unlock();
    ModuleUpdateProgress* progress = current ? current->progress() : nullptr;
    // With no worker or no progress for the stage, returns true and relies on the flag.
    return progress ? progress->abort() : true;
}

bool ModuleUpdateManager::installerQuery() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::shared_ptr<ModuleUpdateDataInstaller> installer = m_installer;
    lock.unlock();
    // False when no installer has been made yet.
    return installer && installer->installerQuery();
}

void ModuleUpdateManager::setModuleState(qint32 moduleState)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The state is stored even while busy, so the next runInstall hands the latest one to the
        // prerequisites checker.
        m_moduleState = moduleState;
        // An operation running meanwhile checks the armed install again when it ends.
        if (m_operationRunning) {
            // Only a flag is left here; OperationScope's destructor runs the deferred-install
            // check when the slot frees.
            m_moduleStateReportedWhileBusy = true;
            return;
        }
        // The test and taking the slot happen under one lock, so no operation can start in
        // between.
        if (!takeDeferredInstallLocked()) {
            return;
        }
    }
    OperationScope operation(*this, OperationScope::adopt);
    runInstall();
}

bool ModuleUpdateManager::takeDeferredInstallLocked()
{
    // Example: armed for module state S with stage checkDownloadedData succeeded; a report of S
    // starts the install, a report of another state leaves it armed. While running or once
    // installed, nothing happens.
    if (!m_deferredInstallArmed || m_moduleState != m_deferredInstallModuleState || !canInstallLocked()
        || isInstalledLocked()) {
        return false;
    }
    // Disarmed before running, so a repeated report of S does not install twice.
    m_deferredInstallArmed = false;
    m_abortRequested = false;
    // The caller must run the install in an adopting OperationScope, which frees this slot
    // afterwards.
    m_operationRunning = true;
    return true;
}

qint32 ModuleUpdateManager::isInstallDeferred() const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::shared_ptr<ModuleUpdateInstallPrerequisitesChecker> prerequisites = m_prerequisitesChecker;
    lock.unlock();
    // 0 when no prerequisites checker exists yet.
    return prerequisites ? prerequisites->isDeferred() : 0;
}

bool ModuleUpdateManager::setStateChangedCallback(StateChangedCallback callback)
{
    std::shared_ptr<const StateChangedCallback> replacement;
    // An empty callback stores null, so notify then returns without counting.
    if (callback) {
        replacement = std::make_shared<const StateChangedCallback>(std::move(callback));
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // A callback running on another thread keeps its own reference and finishes undisturbed.
    std::shared_ptr<const StateChangedCallback> previous = std::exchange(m_callback, std::move(replacement));
    lock.unlock();
    // The old callback is destroyed after the unlock; the result is always true.
    return true;
}

bool ModuleUpdateManager::isInCallback() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // True while any thread is inside notify's call of the callback.
    return m_callbacksRunning > 0;
}

bool ModuleUpdateManager::reset()
{
    // Refused while another operation holds the slot; does not notify and leaves arming and the
    // module state as they are.
    OperationScope operation(*this, OperationScope::take);
    if (!operation.held()) {
        return false;
    }
    resetWorkers();
    return true;
}

std::string ModuleUpdateManager::currentErrorText() const
{
    const std::shared_ptr<BaseModuleUpdateWorker> current = currentWorker();
    return current ? current->errorText() : std::string();
}

void ModuleUpdateManager::setInitiator(qint32 initiator, qint32 initiatorId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initiator = UpdateInitiator {initiator, initiatorId};
}

UpdateInitiator ModuleUpdateManager::initiator() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_initiator;
}

bool ModuleUpdateManager::saveOrRestore(bool save)
{
    // Without a serializer both directions fail.
    if (!m_serializer) {
        return false;
    }
    ModuleUpdateManagerSnapshot snapshot;
    // Saving takes no operation slot, so it may record a pipeline mid-operation, state running
    // included; the data checker and prerequisites checker are not part of a snapshot.
    if (save) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            snapshot.stage = m_stage;
            snapshot.state = m_state;
            snapshot.initiator = m_initiator.initiator;
            snapshot.initiatorId = m_initiator.initiatorId;
            snapshot.checker = m_checker;
            snapshot.retriever = m_retriever;
            snapshot.installer = m_installer;
        }
        return m_serializer->saveOrRestore(true, this, snapshot, m_customizer.get());
    }

    OperationScope operation(*this, OperationScope::take);
    if (!operation.held()) {
        return false;
    }
    // Workers are dropped before restoring, so a failed restore leaves the manager at
    // checkForUpdate idle rather than half restored.
    resetWorkers();
    // The serializer runs without the lock and fills snapshot with workers made through the
    // customizer.
    if (!m_serializer->saveOrRestore(false, this, snapshot, m_customizer.get())) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stage = snapshot.stage;
    m_state = snapshot.state;
    m_initiator = UpdateInitiator {snapshot.initiator, snapshot.initiatorId};
    // Swapping leaves the emptied fields in snapshot; the data checker and prerequisites checker
    // stay empty, so runInstall makes a new prerequisites checker. Restoring does not notify.
    std::swap(m_checker, snapshot.checker);
    std::swap(m_retriever, snapshot.retriever);
    std::swap(m_installer, snapshot.installer);
    lock.unlock();
    return true;
}

void ModuleUpdateManager::setInstallOnModuleState(bool enable, qint32 moduleState)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Arming starts nothing: the install runs on a later setModuleState, or at the end of an
    // operation during which a state was reported.
    m_deferredInstallArmed = enable;
    m_deferredInstallModuleState = moduleState;
}

std::shared_ptr<BaseModuleUpdateWorker> ModuleUpdateManager::worker(qint32 stage) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Stage values outside the five stages give null.
    return workerLocked(stage);
}

std::shared_ptr<BaseModuleUpdateWorker> ModuleUpdateManager::currentWorker() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return workerLocked(m_stage);
}

void ModuleUpdateManager::notify()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The callback is copied under the lock, so setStateChangedCallback may replace it while this
    // call runs.
    const std::shared_ptr<const StateChangedCallback> callback = m_callback;
    if (!callback) {
        return;
    }
    // Counted before unlocking, so isInCallback reports true from this moment.
    ++m_callbacksRunning;
    lock.unlock();

    // Leave lowers the count even if the callback throws. The callback runs without the lock, so
    // it may query the manager, but an operation it starts while another holds the slot is
    // refused.
    struct Leave
    {
        ModuleUpdateManager& manager;
        ~Leave()
        {
            std::lock_guard<std::mutex> leaveLock(manager.m_mutex);
            --manager.m_callbacksRunning;
        }
    } leave {*this};
    (*callback)(this);
}

void ModuleUpdateManager::resetWorkers()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Fields are emptied under the lock but the workers are destroyed after it, in pipeline order.
    std::shared_ptr<BaseModuleUpdateChecker> checker = std::move(m_checker);
    std::shared_ptr<ModuleUpdateDataRetriever> retriever = std::move(m_retriever);
    std::shared_ptr<ModuleUpdateDataChecker> dataChecker = std::move(m_dataChecker);
    std::shared_ptr<ModuleUpdateInstallPrerequisitesChecker> prerequisites = std::move(m_prerequisitesChecker);
    std::shared_ptr<ModuleUpdateDataInstaller> installer = std::move(m_installer);
    m_stage = kCheckForUpdate;
    m_state = kIdle;
    lock.unlock();

    checker.reset();
    retriever.reset();
    dataChecker.reset();
    prerequisites.reset();
    installer.reset();
}

void ModuleUpdateManager::setStageAndState(qint32 stage, qint32 state)
{
    // Stage and state change under one lock so no query sees a new stage with the old state.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stage = stage;
    m_state = state;
}

void ModuleUpdateManager::setState(qint32 state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = state;
}

bool ModuleUpdateManager::isDownloadedLocked() const
{
    // Example: stage checkInstallPrerequisites or install in any state counts, failed included;
    // checkDownloadedData only once succeeded; download never.
    return (m_stage == kCheckDownloadedData && m_state == kSucceeded) || m_stage == kCheckInstallPrerequisites
        || m_stage == kInstall;
}

bool ModuleUpdateManager::isInstalledLocked() const
{
    return m_stage == kInstall && m_state == kSucceeded;
}

bool ModuleUpdateManager::canInstallLocked() const
{
    // A failed install stays installable, since stage install still counts as downloaded.
    return m_state != kRunning && isDownloadedLocked();
}

std::shared_ptr<BaseModuleUpdateWorker> ModuleUpdateManager::workerLocked(qint32 stage) const
{
    switch (stage) {
    case kCheckForUpdate:
        return m_checker;
    case kDownload:
        return m_retriever;
    case kCheckDownloadedData:
        return m_dataChecker;
    case kCheckInstallPrerequisites:
        return m_prerequisitesChecker;
    case kInstall:
        return m_installer;
    default:
        return nullptr;
    }
}
