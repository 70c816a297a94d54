// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include "client/updates/BaseModuleUpdateManager.h"

class BaseModuleUpdateChecker;
class ModuleUpdateDataChecker;
class ModuleUpdateDataInstaller;
class ModuleUpdateDataRetriever;
class ModuleUpdateInstallPrerequisitesChecker;
class ModuleUpdateManagerCustomizer;
class ModuleUpdateManagerSerializer;

/**
 * The update pipeline of one module, run synchronously on the calling thread. Operations (check,
 * download, install, reset, restore) never overlap: one started while another runs on a different
 * thread fails at once. Queries may come from any thread; no lock is held while workers or the
 * state-changed callback run, and workers handed out stay alive while their holder keeps them.
 */
class ModuleUpdateManager : public BaseModuleUpdateManager
{
public:
    ModuleUpdateManager(std::unique_ptr<ModuleUpdateManagerCustomizer> customizer,
        std::unique_ptr<ModuleUpdateManagerSerializer> serializer);
    ~ModuleUpdateManager() override;

    bool autoCheckEnabled() const override;
    bool check() override;
    bool isUpdateAvailable() const override;
    std::shared_ptr<const BaseModuleUpdateInfo> updateInfo() const override;
    bool download() override;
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
    bool reset() override;
    std::string currentErrorText() const override;
    void setInitiator(qint32 initiator, qint32 initiatorId) override;
    UpdateInitiator initiator() const override;
    bool saveOrRestore(bool save) override;
    void setInstallOnModuleState(bool enable, qint32 moduleState) override;
    std::shared_ptr<BaseModuleUpdateWorker> worker(qint32 stage) const override;
    std::shared_ptr<BaseModuleUpdateWorker> currentWorker() const override;

private:
    class OperationScope;

    void notify();
    /** Runs an install whose operation slot and preconditions the caller holds. */
    bool runInstall();
    /**
     * With the lock held and the slot free: whether the armed install is due for the reported
     * module state; if so it is disarmed and the slot taken for it.
     */
    bool takeDeferredInstallLocked();
    void resetWorkers();
    void setStageAndState(qint32 stage, qint32 state);
    void setState(qint32 state);
    bool isDownloadedLocked() const;
    bool isInstalledLocked() const;
    bool canInstallLocked() const;
    std::shared_ptr<BaseModuleUpdateWorker> workerLocked(qint32 stage) const;

    // Guards every field below; never held while a worker, the customizer, the serializer or the
    // callback runs, since each of them may call back into this manager.
    mutable std::mutex m_mutex;
    qint32 m_stage = 0;
    qint32 m_state = 0;
    std::unique_ptr<ModuleUpdateManagerCustomizer> m_customizer;
    std::unique_ptr<ModuleUpdateManagerSerializer> m_serializer;
    std::shared_ptr<BaseModuleUpdateChecker> m_checker;
    std::shared_ptr<ModuleUpdateDataRetriever> m_retriever;
    std::shared_ptr<ModuleUpdateDataChecker> m_dataChecker;
    std::shared_ptr<ModuleUpdateInstallPrerequisitesChecker> m_prerequisitesChecker;
    std::shared_ptr<ModuleUpdateDataInstaller> m_installer;
    qint32 m_moduleState = 0;
    std::shared_ptr<const StateChangedCallback> m_callback;
    int m_callbacksRunning = 0;
    UpdateInitiator m_initiator;
    bool m_deferredInstallArmed = false;
    qint32 m_deferredInstallModuleState = 2;
    bool m_abortRequested = false;
    bool m_operationRunning = false;
    bool m_moduleStateReportedWhileBusy = false;
};
