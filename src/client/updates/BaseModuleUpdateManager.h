// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QtGlobal>

#include "client/updates/BaseModuleUpdateWorker.h"
#include "client/updates/UpdateInitiator.h"

class BaseModuleUpdateInfo;

/**
 * The update pipeline of one module as the rest of the program sees it: check, download, verify,
 * check the prerequisites and install, with the stage and state reached. Safe to query from any
 * thread while an operation runs on another.
 */
class BaseModuleUpdateManager
{
public:
    /** Called with the manager after every change of stage or state, on the thread of the operation. */
    using StateChangedCallback = std::function<void(BaseModuleUpdateManager*)>;

    BaseModuleUpdateManager() = default;
    BaseModuleUpdateManager(const BaseModuleUpdateManager&) = delete;
    BaseModuleUpdateManager& operator=(const BaseModuleUpdateManager&) = delete;
    virtual ~BaseModuleUpdateManager() = default;

    virtual bool autoCheckEnabled() const = 0;
    /** Asks the service for an update; keeps an earlier download or install of the same version. */
    virtual bool check() = 0;
    virtual bool isUpdateAvailable() const = 0;
    /** The update on offer, kept alive for the caller; none without a checker. */
    virtual std::shared_ptr<const BaseModuleUpdateInfo> updateInfo() const = 0;
    /** Downloads and verifies the update on offer. */
    virtual bool download() = 0;
    /** Runs the downloaded update's installer once its prerequisites hold. */
    virtual bool install() = 0;
    /** A ModuleUpdateStage value. */
    virtual qint32 stage() const = 0;
    /** A ModuleUpdateState value. */
    virtual qint32 state() const = 0;
    virtual bool canDownload() const = 0;
    virtual bool isDownloaded() const = 0;
    virtual bool canInstall() const = 0;
    virtual bool isInstalled() const = 0;
    /** The progress of the current stage's worker, kept alive for the caller; none without one. */
    virtual std::shared_ptr<ModuleUpdateProgress> currentProgress() const = 0;
    /** Asks a running operation to stop at its next point of return. */
    virtual bool abort() = 0;
    virtual bool installerQuery() const = 0;
    /** The module's state changed; may run an armed deferred install on the calling thread. */
    virtual void setModuleState(qint32 moduleState) = 0;
    /** 1 when the prerequisites held the install back, else 0. */
    virtual qint32 isInstallDeferred() const = 0;
    /** Replaces the state-changed callback; an empty function removes it. */
    virtual bool setStateChangedCallback(StateChangedCallback callback) = 0;
    virtual bool isInCallback() const = 0;
    /** Drops every worker and returns to the first stage, idle. */
    virtual bool reset() = 0;
    /** Why the current stage failed, UTF-8. */
    virtual std::string currentErrorText() const = 0;
    virtual void setInitiator(qint32 initiator, qint32 initiatorId) = 0;
    virtual UpdateInitiator initiator() const = 0;
    /** Stores the pipeline (save) or brings back a stored one. */
    virtual bool saveOrRestore(bool save) = 0;
    /** Arms (or disarms) an install that runs once the module reports moduleState. */
    virtual void setInstallOnModuleState(bool enable, qint32 moduleState) = 0;
    /** The worker of stage, kept alive for the caller; none for a stage out of range or not entered. */
    virtual std::shared_ptr<BaseModuleUpdateWorker> worker(qint32 stage) const = 0;
    virtual std::shared_ptr<BaseModuleUpdateWorker> currentWorker() const = 0;
};
