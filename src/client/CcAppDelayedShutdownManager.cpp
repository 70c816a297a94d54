// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppDelayedShutdownManager.h"

#include "client/QtAppDelayedShutdownManager.h"
#include "client/interfaces/AbstractCcAppMainWindow.h"
#include "client/interfaces/AbstractCcAppRunStats.h"

CcAppDelayedShutdownManager::CcAppDelayedShutdownManager(
    const QSharedPointer<QtAppDelayedShutdownManager>& manager, QObject* parent)
    : QObject(parent)
    , m_manager(manager)
{
}

CcAppDelayedShutdownManager::~CcAppDelayedShutdownManager() = default;

QSharedPointer<QtAppDelayedShutdownManager> CcAppDelayedShutdownManager::shutdownManager() const
{
    return m_manager;
}

void CcAppDelayedShutdownManager::registerMainWindow(AbstractCcAppMainWindow* mainWindow)
{
    connect(m_manager.data(), &QtAppDelayedShutdownManager::shutdownRequested, mainWindow,
        &AbstractCcAppMainWindow::prepareToClose);
    // The handlers hang on this object, not on the shutdown manager: taking an object off the
    // pending set cuts every connection from it to the manager.
    const QSharedPointer<QtAppDelayedShutdownManager> manager = m_manager;
    connect(mainWindow, &AbstractCcAppMainWindow::readyToClose, this,
        [manager, mainWindow]() { manager->setPending(mainWindow, false); });
    m_manager->setPending(mainWindow, true);

    // A window made after the request was announced would never hear it and block the quit.
    if (m_manager->isShutdownAsked()) {
        mainWindow->prepareToClose();
    }
}

void CcAppDelayedShutdownManager::registerRunStats(AbstractCcAppRunStats* runStats)
{
    const QSharedPointer<QtAppDelayedShutdownManager> manager = m_manager;
    connect(runStats, &AbstractCcAppRunStats::running, this,
        [manager, runStats](bool isRunning) { manager->setPending(runStats, isRunning); });
}
