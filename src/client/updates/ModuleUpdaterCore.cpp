// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ModuleUpdaterCore.h"

#include <mutex>
#include <vector>

#include "client/updates/AsyncModuleUpdateManager.h"
#include "client/updates/BaseUpdateTargetModuleDetails.h"
#include "client/updates/ModuleManager.h"
#include "kescl/events/kesRaisesVaEvents.h"

struct ModuleUpdaterCore::Listeners
{
    std::mutex mutex;
    std::vector<StateListener> list;

    // The list is copied and unlocked before calling, so a listener may call addStateListener
    // without deadlock; one added meanwhile is called from the next notification on.
    void callAll(BaseModuleUpdateManager* manager)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const std::vector<StateListener> listeners = list;
        lock.unlock();
        for (const StateListener& listener : listeners) {
            listener(manager);
        }
    }
};

ModuleUpdaterCore::ModuleUpdaterCore(std::unique_ptr<AsyncModuleUpdateManager> manager,
    std::shared_ptr<ModuleManager> moduleManager, std::unique_ptr<BaseUpdateTargetModuleDetails> targetDetails)
    : m_manager(std::move(manager))
    , m_moduleManager(std::move(moduleManager))
    , m_targetDetails(std::move(targetDetails))
    , m_listeners(std::make_shared<Listeners>())
    , m_moduleEvents(dynamic_cast<kesRaisesVaEvents*>(m_moduleManager.get()))
{
    // The module's current state is handed over before subscribing, so the manager starts with it.
    m_manager->setModuleState(m_moduleManager->moduleState());
    // A module manager that does not raise events is never subscribed, and the manager then learns
    // only this initial state.
    if (m_moduleEvents) {
        m_moduleEvents->addVaEventsConsumer(this);
    }
    // The lambda holds Listeners by shared pointer, not this core.
    m_manager->setStateChangedCallback(
        [listeners = m_listeners](BaseModuleUpdateManager* notified) { listeners->callAll(notified); });
}

ModuleUpdaterCore::~ModuleUpdaterCore()
{
    // Unsubscribed first so no module event reaches the manager during teardown.
    if (m_moduleEvents) {
        m_moduleEvents->removeVaEventsConsumer(this);
    }
    m_manager->setStateChangedCallback({});
    {
        std::lock_guard<std::mutex> lock(m_listeners->mutex);
        // A callback copy still running keeps Listeners alive but finds the list empty at its next
        // call.
        m_listeners->list.clear();
    }
    m_listeners.reset();
    m_targetDetails.reset();
    m_moduleManager.reset();
    m_manager.reset();
}

void ModuleUpdaterCore::onVaEventArgs(kesRaisesVaEvents* /*source*/, int /*type*/, va_list /*args*/)
{
    // Source, type and arguments are ignored; every event re-reads the module's state.
    m_manager->setModuleState(m_moduleManager->moduleState());
}

AsyncModuleUpdateManager* ModuleUpdaterCore::manager() const
{
    return m_manager.get();
}

std::shared_ptr<ModuleManager> ModuleUpdaterCore::moduleManager() const
{
    return m_moduleManager;
}

void ModuleUpdaterCore::addStateListener(StateListener listener)
{
    std::lock_guard<std::mutex> lock(m_listeners->mutex);
    m_listeners->list.push_back(std::move(listener));
}
