// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/FakeModuleManager.h"

#include <QCoreApplication>

FakeModuleManager::FakeModuleManager()
{
    // The application instance is the sender here, so a QCoreApplication must exist before a
    // FakeModuleManager is built.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &FakeModuleManager::onAppAboutToQuit);
}

qint32 FakeModuleManager::moduleState() const
{
    return m_state;
}

bool FakeModuleManager::requestModuleShutdown(qint32 /*mode*/)
{
    return true;
}

bool FakeModuleManager::isReplaceableWhileRunning() const
{
    return false;
}

std::string FakeModuleManager::version() const
{
    return "0.1.0.29";
}

std::string FakeModuleManager::name() const
{
    return "Tavora";
}

void FakeModuleManager::setModuleState(qint32 state)
{
    m_state = state;
    // The state is stored before the event is raised, so a consumer that reads moduleState() while
    // handling it sees the new value.
    raiseType(kStateChangedEvent);
}

void FakeModuleManager::onAppAboutToQuit()
{
    setModuleState(kStateAboutToQuit);
}
