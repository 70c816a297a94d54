// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>
#include <memory>

#include "kescl/events/kesConsumesVaEvents.h"

class AsyncModuleUpdateManager;
class BaseModuleUpdateManager;
class BaseUpdateTargetModuleDetails;
class ModuleManager;

/**
 * Binds one module to its update manager: hands every change of the module's state to the manager
 * and calls the state listeners after every step of the pipeline (on the worker thread). Held by a
 * shared pointer; owns the manager and the module's details.
 */
class ModuleUpdaterCore : public kesConsumesVaEvents
{
public:
    using StateListener = std::function<void(BaseModuleUpdateManager*)>;

    ModuleUpdaterCore(std::unique_ptr<AsyncModuleUpdateManager> manager, std::shared_ptr<ModuleManager> moduleManager,
        std::unique_ptr<BaseUpdateTargetModuleDetails> targetDetails);
    ModuleUpdaterCore(const ModuleUpdaterCore&) = delete;
    ModuleUpdaterCore& operator=(const ModuleUpdaterCore&) = delete;
    /** Unsubscribes, removes the callback, then destroys the manager (which joins its worker). */
    ~ModuleUpdaterCore() override;

    /** Any event of the module: the manager learns the module's current state. */
    void onVaEventArgs(kesRaisesVaEvents* source, int type, va_list args) override;

    AsyncModuleUpdateManager* manager() const;
    std::shared_ptr<ModuleManager> moduleManager() const;
    /** Appends a listener; listeners are called in the order they were added. */
    void addStateListener(StateListener listener);

private:
    struct Listeners;

    std::unique_ptr<AsyncModuleUpdateManager> m_manager;
    std::shared_ptr<ModuleManager> m_moduleManager;
    std::unique_ptr<BaseUpdateTargetModuleDetails> m_targetDetails;
    // Shared with the manager's callback, so that a callback still running on the worker thread
    // when this core goes keeps what it calls.
    std::shared_ptr<Listeners> m_listeners;
    kesRaisesVaEvents* m_moduleEvents = nullptr;
};
