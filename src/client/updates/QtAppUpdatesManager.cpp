// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppUpdatesManager.h"

#include <atomic>
#include <limits>
#include <utility>

#include <QDateTime>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "client/updates/AbstractQtAppUpdateManagersPersistStatesManager.h"
#include "client/updates/AbstractQtAppUpdatePersistStatesManager.h"
#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/ModuleUpdateDataInstaller.h"
#include "client/updates/ModuleUpdateManager.h"
#include "client/updates/ModuleUpdateStage.h"
#include "client/updates/ModuleUpdaterCore.h"
#include "client/updates/QtAppModuleUpdateManagerSerializer.h"
#include "client/updates/UpdateInitiator.h"
#include "kescl/AbstractClock.h"
#include "kescl/SystemClock.h"

namespace
{
constexpr qint32 kCheckStage = valueOf(ModuleUpdateStage::checkForUpdate);
constexpr qint32 kVerifiedStage = valueOf(ModuleUpdateStage::checkDownloadedData);
constexpr qint32 kPrerequisitesStage = valueOf(ModuleUpdateStage::checkInstallPrerequisites);
constexpr qint32 kInstallStage = valueOf(ModuleUpdateStage::install);
constexpr int kIdleWaitStepMs = 10;

// When a module's check started in this run while the store could not keep it, in milliseconds
// since the epoch; kNoUnstoredCheck while the stored time is the last one.
using UnstoredCheckTime = std::atomic<qint64>;
constexpr qint64 kNoUnstoredCheck = std::numeric_limits<qint64>::min();

struct ProgressValues
{
    quint64 minimum = 0;
    quint64 maximum = 0;
    quint64 value = 0;

    bool operator!=(const ProgressValues& other) const
    {
        return minimum != other.minimum || maximum != other.maximum || value != other.value;
    }
};

bool waitsForOtherInstaller(const BaseModuleUpdateManager& manager)
{
    const std::shared_ptr<BaseModuleUpdateWorker> worker = manager.currentWorker();
    const auto* installer = dynamic_cast<const ModuleUpdateDataInstaller*>(worker.get());
    return installer && installer->isWaitingForOtherInstaller();
}

ProgressValues progressOf(const BaseModuleUpdateManager* manager)
{
    const std::shared_ptr<ModuleUpdateProgress> progress = manager->currentProgress();
    if (!progress) {
        return {};
    }
    return {progress->minimum(), progress->maximum(), progress->value()};
}

// The state listener: runs on the pipeline's worker thread after every step. Each time is its own
// field of the row, changed under the store's lock, so the main thread's install mark survives.
void recordCheckTimes(BaseModuleUpdateManager* manager, const QString& moduleName,
    AbstractQtAppUpdatePersistStatesManager& store, const AbstractClock& clock, UnstoredCheckTime& unstoredCheck)
{
    if (manager->stage() == kCheckStage) {
        QDateTime AppUpdatePersistState::*field = nullptr;
        switch (manager->state()) {
        case valueOf(ModuleUpdateState::running):
            field = &AppUpdatePersistState::lastCheckTime;
            break;
        case valueOf(ModuleUpdateState::failed):
            field = &AppUpdatePersistState::lastFailedCheckTime;
            break;
        case valueOf(ModuleUpdateState::succeeded):
            field = &AppUpdatePersistState::lastSuccCheckTime;
            break;
        default:
            return;
        }
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.currentMSecsSinceEpoch());
        const bool stored = store.update(moduleName, [field, now](AppUpdatePersistState& row) { row.*field = now; });
        if (field == &AppUpdatePersistState::lastCheckTime) {
            // A store that cannot be written (read-only, full, damaged) must not make every
            // scheduled round check again: the running program keeps the time itself.
            unstoredCheck = stored ? kNoUnstoredCheck : now.toMSecsSinceEpoch();
        }
    }
    manager->saveOrRestore(true);
}
} // namespace

struct QtAppUpdatesManager::ModuleEntry
{
    std::shared_ptr<ModuleUpdaterCore> core;
    // Shared with the state listener, which runs on the pipeline's worker thread.
    std::shared_ptr<UnstoredCheckTime> unstoredCheck = std::make_shared<UnstoredCheckTime>(kNoUnstoredCheck);
    qint32 lastStage = 0;
    qint32 lastState = 0;
    ProgressValues lastProgress;
    // The outcome of an install retried at start, which must not mark the install again however
    // late the timer sees it; forgotten once the pipeline moves on.
    bool retryOutcomeKnown = false;
    qint32 retryOutcomeStage = 0;
    qint32 retryOutcomeState = 0;
    // A retry that went on behind the start (it waits for another installer): its end, whatever
    // it is, marks nothing either.
    bool retryRunsOn = false;
};

QtAppUpdatesManager::QtAppUpdatesManager(std::shared_ptr<AbstractQtAppUpdatePersistStatesManager> checkTimesStore,
    std::shared_ptr<AbstractQtAppUpdateManagersPersistStatesManager> managersStore, QObject* parent,
    std::shared_ptr<AbstractClock> clock)
    : QObject(parent)
    , m_checkTimesStore(std::move(checkTimesStore))
    , m_managersStore(std::move(managersStore))
    , m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>())
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kReactionIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &QtAppUpdatesManager::onTimer);
    m_timer->start();
}

QtAppUpdatesManager::~QtAppUpdatesManager()
{
    // No reaction may reach a module while the pipelines are being taken apart.
    m_timer->stop();
    abortAll();
    m_modules.clear();
}

void QtAppUpdatesManager::addModule(ModuleUpdaterSetup setup)
{
    if (!setup.customizer || !setup.moduleManager) {
        qWarning("An update module without a customizer or a module was not registered");
        return;
    }
    if (!setup.serializer) {
        setup.serializer = std::make_unique<QtAppModuleUpdateManagerSerializer>(m_managersStore, setup.moduleManager);
    }
    auto manager = std::make_unique<AsyncModuleUpdateManager>(
        std::make_unique<ModuleUpdateManager>(std::move(setup.customizer), std::move(setup.serializer)));
    // A pipeline that cannot be brought back starts afresh at the check, idle.
    manager->saveOrRestore(false);

    const QString name = QString::fromStdString(setup.moduleManager->name());
    auto core
        = std::make_shared<ModuleUpdaterCore>(std::move(manager), setup.moduleManager, std::move(setup.targetDetails));
    auto entry = std::make_shared<ModuleEntry>();
    if (m_checkTimesStore) {
        core->addStateListener([store = m_checkTimesStore, moduleManager = setup.moduleManager, clock = m_clock,
                                   unstoredCheck = entry->unstoredCheck](BaseModuleUpdateManager* notified) {
            recordCheckTimes(notified, QString::fromStdString(moduleManager->name()), *store, *clock, *unstoredCheck);
        });
    } else {
        core->addStateListener([](BaseModuleUpdateManager* notified) { notified->saveOrRestore(true); });
    }

    entry->core = std::move(core);
    entry->lastProgress = progressOf(entry->core->manager());
    m_modules.insert(name, entry);
}

void QtAppUpdatesManager::installPendingUpdates(QStringList& modules)
{
    if (!m_checkTimesStore) {
        return;
    }
    m_busy = true;
    QStringList retried;
    for (auto it = m_modules.cbegin(); it != m_modules.cend(); ++it) {
        const QString& name = it.key();
        if ((m_checkTimesStore->load(name).flags & AppUpdatePersistState::kInstallFailed) == 0) {
            continue;
        }
        // The mark goes before the retry starts: a retry that never ends (a kill, a crash) is not
        // tried again at every start.
        m_checkTimesStore->update(
            name, [](AppUpdatePersistState& row) { row.flags &= ~AppUpdatePersistState::kInstallFailed; });
        ModuleEntry& entry = *it.value();
        AsyncModuleUpdateManager* manager = entry.core->manager();
        if (manager->canInstall()) {
            // The retry stands in for the install the restored pipeline would be carried on to:
            // the timer must not queue a second one however early it looks.
            entry.lastStage = manager->stage();
            entry.lastState = manager->state();
            entry.lastProgress = progressOf(manager);
            manager->setInitiator(UpdateInitiator::kScheduled, 0);
            manager->install();
            retried.append(name);
        }
    }
    waitAllIdle();
    m_givenUp = false;
    for (const QString& name : qAsConst(retried)) {
        const std::shared_ptr<ModuleEntry> entry = m_modules.value(name);
        if (!entry) {
            continue;
        }
        AsyncModuleUpdateManager* manager = entry->core->manager();
        if (!manager->isIdle()) {
            entry->retryRunsOn = true;
            continue;
        }
        entry->retryOutcomeKnown = true;
        entry->retryOutcomeStage = manager->stage();
        entry->retryOutcomeState = manager->state();
        if (!manager->isInstalled() && manager->stage() == kPrerequisitesStage) {
            manager->setInstallOnModuleState(true, ModuleManager::kStateAboutToQuit);
            modules.append(name);
        }
    }
    m_busy = false;
}

void QtAppUpdatesManager::waitAllIdle()
{
    // Copied: a reaction served while waiting may register or replace modules.
    const QMap<QString, std::shared_ptr<ModuleEntry>> modules = m_modules;
    for (const std::shared_ptr<ModuleEntry>& entry : modules) {
        const std::shared_ptr<ModuleUpdaterCore> core = entry->core;
        while (!core->manager()->isIdle() && !waitsForOtherInstaller(*core->manager())) {
            if (m_givenUp) {
                // Again at each step: an install taken from the queue after the last abort runs now.
                abortAll();
            }
            // The checks and downloads the worker waits for are carried out by this thread's loop.
            QEventLoop loop;
            loop.processEvents();
            QThread::msleep(kIdleWaitStepMs);
        }
    }
}

void QtAppUpdatesManager::giveUpPendingInstalls()
{
    if (!m_busy) {
        return;
    }
    m_givenUp = true;
    abortAll();
}

QStringList QtAppUpdatesManager::moduleNames() const
{
    return m_modules.keys();
}

AsyncModuleUpdateManager* QtAppUpdatesManager::moduleUpdateManager(const QString& name) const
{
    const std::shared_ptr<ModuleEntry> entry = m_modules.value(name);
    return entry ? entry->core->manager() : nullptr;
}

std::shared_ptr<AbstractQtAppUpdatePersistStatesManager> QtAppUpdatesManager::checkTimesStore() const
{
    return m_checkTimesStore;
}

QDateTime QtAppUpdatesManager::lastCheckTime(const QString& name) const
{
    const QDateTime stored = m_checkTimesStore ? m_checkTimesStore->load(name).lastCheckTime : QDateTime();
    const std::shared_ptr<ModuleEntry> entry = m_modules.value(name);
    const qint64 unstored = entry ? entry->unstoredCheck->load() : kNoUnstoredCheck;
    if (unstored == kNoUnstoredCheck) {
        return stored;
    }
    const QDateTime remembered = QDateTime::fromMSecsSinceEpoch(unstored);
    return stored.isValid() && stored > remembered ? stored : remembered;
}

void QtAppUpdatesManager::abortAll()
{
    for (const std::shared_ptr<ModuleEntry>& entry : qAsConst(m_modules)) {
        AsyncModuleUpdateManager* manager = entry->core->manager();
        if (manager->state() == valueOf(ModuleUpdateState::running)) {
            manager->abort();
        }
    }
}

void QtAppUpdatesManager::onTimer()
{
    // A reaction may register or replace modules: walk a copy.
    const QMap<QString, std::shared_ptr<ModuleEntry>> modules = m_modules;
    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        ModuleEntry& entry = *it.value();
        if (!entry.core) {
            continue;
        }
        const AsyncModuleUpdateManager* manager = entry.core->manager();
        const ProgressValues progress = progressOf(manager);
        const qint32 stage = manager->stage();
        const qint32 state = manager->state();
        if (progress != entry.lastProgress || stage != entry.lastStage || state != entry.lastState) {
            entry.lastProgress = progress;
            entry.lastStage = stage;
            entry.lastState = state;
            onModuleStateChanged(it.key());
        }
    }
}

void QtAppUpdatesManager::onModuleStateChanged(const QString& name)
{
    emit updateManagerStateChanged(name);
    const std::shared_ptr<ModuleEntry> entry = m_modules.value(name);
    if (!entry) {
        return;
    }
    AsyncModuleUpdateManager* manager = entry->core->manager();
    const qint32 stage = manager->stage();
    const qint32 state = manager->state();
    if (state == valueOf(ModuleUpdateState::failed)) {
        qWarning(
            "Update of %s failed at stage %d: %s", qUtf8Printable(name), stage, manager->currentErrorText().c_str());
    }
    markFailedInstall(name, *entry, stage, state);
    if (manager->initiator().initiator == UpdateInitiator::kScheduled) {
        advance(manager, *entry, stage, state);
    }
}

void QtAppUpdatesManager::markFailedInstall(const QString& name, ModuleEntry& entry, qint32 stage, qint32 state)
{
    if (!m_checkTimesStore || m_busy) {
        return;
    }
    if (entry.retryRunsOn) {
        entry.retryRunsOn = state == valueOf(ModuleUpdateState::running) && stage == kInstallStage;
        return;
    }
    if (entry.retryOutcomeKnown) {
        if (stage == entry.retryOutcomeStage && state == entry.retryOutcomeState) {
            return;
        }
        entry.retryOutcomeKnown = false;
    }
    if (state == valueOf(ModuleUpdateState::failed) && (stage == kPrerequisitesStage || stage == kInstallStage)) {
        m_checkTimesStore->update(
            name, [](AppUpdatePersistState& row) { row.flags |= AppUpdatePersistState::kInstallFailed; });
    } else if (state == valueOf(ModuleUpdateState::succeeded) && stage == kInstallStage) {
        m_checkTimesStore->update(
            name, [](AppUpdatePersistState& row) { row.flags &= ~AppUpdatePersistState::kInstallFailed; });
    }
}

void QtAppUpdatesManager::advance(BaseModuleUpdateManager* manager, ModuleEntry& entry, qint32 stage, qint32 state)
{
    if (state != valueOf(ModuleUpdateState::succeeded)) {
        return;
    }
    if (stage == kCheckStage) {
        if (manager->isUpdateAvailable() && manager->canDownload() && m_autoAdvance) {
            manager->download();
        }
    } else if (stage == kVerifiedStage) {
        if (manager->isDownloaded() && manager->canInstall() && m_autoAdvance) {
            manager->install();
        }
    } else if (stage == kInstallStage && m_autoRestart) {
        entry.core->moduleManager()->requestModuleShutdown(ModuleManager::kShutdownAndRestart);
    }
}
