// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/workers/QtAppModuleUpdateManagerCustomizer.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "client/updates/ModuleUpdateInfo.h"
#include "client/updates/QtAppModuleUpdateDataRetriever.h"
#include "client/updates/workers/BasicUpdateInstallPrerequisitesChecker.h"
#include "client/updates/workers/ModuleUpdateChecker.h"
#include "client/updates/workers/QtAppModuleUpdateDataAsExecutableInstaller2.h"
#include "client/updates/workers/QtAppModuleUpdateDataChecker.h"
#include "client/updates/workers/UpdateFolders.h"
#include "kescl/QtOwnThreadDeleter.h"
#include "kescl/admintasks/AdminTasksSocketPath.h"
#include "kescl/data/qt/DataFileProvider.h"
#include "kescl/data/qt/DownloadDataIstreamByUrlProvider.h"

namespace
{
/**
 * The socket of the task service named: a bare name is looked for in the service's own folder,
 * never in the shared temporary folder, where any user could listen under it.
 */
QString adminSocketPath(const QString& name)
{
    // Empty names and any name holding a slash are used as paths as they stand. A bare name such
    // as "svc" is placed in the folder of adminTasksSocketPath(), so a socket path "dir/default"
    // gives "dir/svc".
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return name;
    }
    return QFileInfo(adminTasksSocketPath()).dir().filePath(name);
}
} // namespace

// The socket name is resolved once here. An empty downloadFolder falls back to
// updatesTempFolder(), and every retriever made later uses that folder.
QtAppModuleUpdateManagerCustomizer::QtAppModuleUpdateManagerCustomizer(
    const QSharedPointer<AbstractDownloadFactory>& factory, const QString& adminServerName,
    const std::shared_ptr<ModuleManager>& moduleManager, const QString& checkUrl, bool requireModuleState,
    bool allowInstallWhileQuitting, bool allowWithoutService, const QString& downloadFolder)
    : m_factory(factory)
    , m_adminServerName(adminSocketPath(adminServerName))
    , m_moduleManager(moduleManager)
    , m_checkUrl(checkUrl)
    , m_requireModuleState(requireModuleState)
    , m_allowInstallWhileQuitting(allowInstallWhileQuitting)
    , m_allowWithoutService(allowWithoutService)
    , m_downloadFolder(downloadFolder.isEmpty() ? updatesTempFolder() : downloadFolder)
{
}

QtAppModuleUpdateManagerCustomizer::~QtAppModuleUpdateManagerCustomizer() = default;

bool QtAppModuleUpdateManagerCustomizer::autoCheckEnabled()
{
    // Automatic checks are never turned off for this pipeline.
    return true;
}

std::unique_ptr<BaseModuleUpdateChecker> QtAppModuleUpdateManagerCustomizer::createChecker(
    qint32 initiator, qint32 initiatorId)
{
    // Kept for createInstaller, which uses it to decide whether the task service is required. Only
    // the latest check's initiator counts, and the value is atomic because the customizer is also
    // used from the main thread.
    m_initiator = initiator;
    // updateCheckUrl ignores both ids here, so every check goes to the URL given at construction.
    const QUrl url(updateCheckUrl(initiator, initiatorId));
    // The provider lives on the factory's thread and is deleted there, whoever lets go of it last.
    std::shared_ptr<DownloadDataIstreamByUrlProvider> provider(
        new DownloadDataIstreamByUrlProvider(m_factory, url), QtOwnThreadDeleter());
    // Each checker gets its own new ModuleUpdateInfo to fill.
    return std::make_unique<ModuleUpdateChecker>(m_moduleManager, provider, std::make_unique<ModuleUpdateInfo>());
}

std::unique_ptr<ModuleUpdateDataRetriever> QtAppModuleUpdateManagerCustomizer::createRetriever(
    const BaseModuleUpdateInfo* info)
{
    // Info of any other type gives no retriever, and so does an offer whose download URL is not
    // secure.
    const auto* reply = dynamic_cast<const ModuleUpdateInfo*>(info);
    // An offer kept from before the check refused clear-text installers is not fetched either.
    if (!reply || !reply->isDownloadUrlSecure()) {
        return nullptr;
    }
    const QUrl url(QString::fromStdString(reply->downloadURL()));
    return std::make_unique<QtAppModuleUpdateDataRetriever>(m_factory, url, m_downloadFolder, QString());
}

std::unique_ptr<ModuleUpdateDataChecker> QtAppModuleUpdateManagerCustomizer::createDataChecker(
    const BaseModuleUpdateInfo* /*info*/, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
{
    // Without a retriever there is no file to verify, so no checker is made.
    if (!retriever) {
        return nullptr;
    }
    // The checker shares the retriever's provider, so it verifies the very file that was
    // downloaded.
    return std::make_unique<QtAppModuleUpdateDataChecker>(retriever->dataProvider());
}

std::unique_ptr<ModuleUpdateInstallPrerequisitesChecker>
QtAppModuleUpdateManagerCustomizer::createPrerequisitesChecker()
{
    return std::make_unique<BasicUpdateInstallPrerequisitesChecker>(m_requireModuleState, m_allowInstallWhileQuitting);
}

std::unique_ptr<ModuleUpdateDataInstaller> QtAppModuleUpdateManagerCustomizer::createInstaller(
    const BaseModuleUpdateInfo* info, const std::shared_ptr<ModuleUpdateDataRetriever>& retriever)
{
    // A null retriever casts to null, so both a missing retriever and one not backed by a file
    // yield no installer.
    const auto file = std::dynamic_pointer_cast<DataFileProvider>(retriever ? retriever->dataProvider() : nullptr);
    if (!file) {
        return nullptr;
    }
    const auto* reply = dynamic_cast<const ModuleUpdateInfo*>(info);
    // Info of any other type runs the installer with an empty parameter text.
    const std::string parameters = reply ? reply->installParameters() : std::string();
    // The service is optional when allowed outright or when the last check came from
    // kInitiatorWithoutService. With allowWithoutService false, initiator 2 gives serviceRequired
    // false and initiator 1 gives true.
    const bool serviceRequired = !(m_allowWithoutService || m_initiator == kInitiatorWithoutService);
    // m_waitForInstaller is always true, so install waits for the installer's exit code and a
    // non-zero code makes it fail.
    return std::make_unique<QtAppModuleUpdateDataAsExecutableInstaller2>(
        m_adminServerName, file->filePath(), parameters, m_waitForInstaller, serviceRequired);
}

QString QtAppModuleUpdateManagerCustomizer::updateCheckUrl(qint32 /*initiator*/, qint32 /*initiatorId*/)
{
    return m_checkUrl;
}

QString QtAppModuleUpdateManagerCustomizer::downloadFolder() const
{
    // Returns the folder after the constructor's fallback, not the argument as it was given.
    return m_downloadFolder;
}
