// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/LocalUiModuleManager.h"

#include "client/settings/CcAppFolders.h"
#include "client/updates/LocalUiDescriptor.h"

LocalUiModuleManager::LocalUiModuleManager(const QSharedPointer<CcAppFolders>& folders, QObject* parent)
    : QObject(parent)
    , m_folders(folders)
{
}

LocalUiModuleManager::~LocalUiModuleManager() = default;

qint32 LocalUiModuleManager::moduleState() const
{
    // This is a constant, so this module never reports kStateAboutToQuit.
    return kStateRunning;
}

bool LocalUiModuleManager::requestModuleShutdown(qint32 /*mode*/)
{
    // Accepts every mode and does nothing.
    return true;
}

bool LocalUiModuleManager::isReplaceableWhileRunning() const
{
    return true;
}

std::string LocalUiModuleManager::version() const
{
    // Without folders, a default CcAppFolders supplies the paths. The descriptor is read from disk
    // at every call, so the result follows whichever copy is present at that moment.
    const CcAppFolders folders = m_folders ? *m_folders : CcAppFolders();
    return readLocalUiDescriptor(QDir(folders.onlineUiDir()), QDir(folders.appOnlineUiDir())).info.version();
}

std::string LocalUiModuleManager::name() const
{
    return "local_ui";
}
