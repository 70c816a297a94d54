// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppModuleRestartManager.h"

CcAppModuleRestartManager::CcAppModuleRestartManager(QObject* parent)
    : QObject(parent)
{
}

CcAppModuleRestartManager::~CcAppModuleRestartManager() = default;

bool CcAppModuleRestartManager::isRestartNeeded() const
{
    return m_restart;
}

void CcAppModuleRestartManager::onShutdownRequested(bool restart)
{
    m_asked = true;
    // A later request without restart never takes back an earlier one with it.
    if (restart) {
        m_restart = true;
    }
    if (m_emitted || m_appActive) {
        return;
    }
    m_emitted = true;
    emit shutdownRequested();
}

void CcAppModuleRestartManager::onAppActiveStateChanged(bool isActive)
{
    m_appActive = isActive;
    if (!m_asked || m_emitted || isActive) {
        return;
    }
    m_emitted = true;
    emit shutdownRequested();
}
