// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtAppModuleManager.h"

#include <QCoreApplication>

QtAppModuleManager::QtAppModuleManager(const QString& name, const QString& version, QObject* parent)
    : QObject(parent)
    , m_name(name)
    , m_version(version)
{
    // Without an application object there is no aboutToQuit to follow, so the state stays
    // kStateRunning for the object's whole life.
    if (QCoreApplication::instance()) {
        connect(
            QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QtAppModuleManager::onAppAboutToQuit);
    }
}

QtAppModuleManager::~QtAppModuleManager() = default;

qint32 QtAppModuleManager::moduleState() const
{
    return m_moduleState;
}

bool QtAppModuleManager::requestModuleShutdown(qint32 mode)
{
    // Any mode other than kShutdownAndRestart, unknown values included, asks for a plain shutdown
    // without restart; whoever listens to the signal does the actual quitting.
    emit shutdownRequested(mode == kShutdownAndRestart);
    return true;
}

bool QtAppModuleManager::isReplaceableWhileRunning() const
{
    return false;
}

std::string QtAppModuleManager::version() const
{
    return m_version.toStdString();
}

std::string QtAppModuleManager::name() const
{
    return m_name.toStdString();
}

void QtAppModuleManager::onAppAboutToQuit()
{
    // The state is set before the event is raised, so listeners that read moduleState() already
    // see kStateAboutToQuit.
    m_moduleState = kStateAboutToQuit;
    raiseType(kStateChangedEvent);
}
