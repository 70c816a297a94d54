// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/WholeAppModuleUpdateManagerCustomizer.h"

#include "client/settings/AppInfo.h"
#include "client/updates/ModuleManager.h"
#include "client/updates/workers/UpdateFolders.h"

namespace
{
// Without a module manager the name is empty, and the data folder is then built from an empty
// module name.
QString moduleName(const std::shared_ptr<ModuleManager>& moduleManager)
{
    return moduleManager ? QString::fromStdString(moduleManager->name()) : QString();
}
} // namespace

// The download folder is worked out once, here, from the module's name; updatesDataFolder gives an
// empty string when the private temporary folder cannot be had, and that empty string is what the
// base class receives.
WholeAppModuleUpdateManagerCustomizer::WholeAppModuleUpdateManagerCustomizer(
    const QSharedPointer<AbstractDownloadFactory>& factory, const QString& adminServerName,
    const std::shared_ptr<ModuleManager>& moduleManager, bool appDirWritable)
    : QtAppModuleUpdateManagerCustomizer(factory, adminServerName, moduleManager, QString(), false, true,
        appDirWritable, updatesDataFolder(moduleName(moduleManager)))
{
}

// For initiator 2 and initiatorId 7 this gives serviceBaseUrl() + "/desktop_init/up?" + the common
// query + "&initiator=2&initiatorId=7"; both numbers go in unchanged, negatives included.
QString WholeAppModuleUpdateManagerCustomizer::updateCheckUrl(qint32 initiator, qint32 initiatorId)
{
    // The service host, not the test-mode web UI address: the check belongs to the service.
    return serviceBaseUrl() + QLatin1String(kUpdateCheckPath) + QLatin1Char('?') + serverGetParameters()
        + QStringLiteral("&initiator=") + QString::number(initiator) + QStringLiteral("&initiatorId=")
        + QString::number(initiatorId);
}
