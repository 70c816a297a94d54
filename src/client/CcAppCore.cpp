// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/CcAppCore.h"

#include <QDir>
#include <QMetaType>
#include <QVector>

#include "client/CcAppModuleRestartManager.h"
#include "client/StandardDownloadFactory.h"
#include "client/network/CcAppNetworkAccessChief.h"
#include "client/network/DownloadsPluginLoader.h"
#include "client/settings/AppInfo.h"
#include "client/settings/CcAppFolders.h"
#include "client/updates/QtAppModuleManager.h"
#include "corelink/AbstractDownloadEnums.h"
#include "corelink/AbstractDownloadFileOps.h"
#include "corelink/AbstractDownloadModule.h"
#include "corelink/AbstractDownloadPersistentInfoSortByPlusOrder.h"
#include "corelink/AbstractError.h"
#include "corelink/AbstractNewDownloadsRequest.h"
#include "corelink/AbstractNewDownloadsRequestJob.h"
#include "corelink/NetworkTrafficDirection.h"
#include "corelink/QtConnectionsMap.h"
#include "corelink/QtHostAndPort.h"
#include "kescl/sql/MultiThreadedSqlDatabaseManager.h"
#include "kescl/sql/SqlSettingsTable.h"
#include "platform/AbstractTerminationSignals.h"
#include "platform/PrivateFiles.h"

const char* const CcAppCore::kDownloadsPluginName = "fetchcore";
const char* const CcAppCore::kDatabaseFileName = "db.sqlite";

namespace
{
template <class T>
void registerOnce(const char* name)
{
    if (QMetaType::type(name) == QMetaType::UnknownType) {
        qRegisterMetaType<T>(name);
    }
}
} // namespace

CcAppCore::CcAppCore(QObject* parent)
    : AbstractCcAppCore(parent)
{
    build(loadDownloadsModule(QString::fromLatin1(kDownloadsPluginName)));
}

CcAppCore::CcAppCore(const QString& pluginFile, QObject* parent)
    : AbstractCcAppCore(parent)
{
    build(loadDownloadsModuleFile(pluginFile));
}

// The members go in the reverse order of their declaration: the restart manager first, the
// downloads module before the factory that points at it, the database before the folders.
CcAppCore::~CcAppCore()
{
    // Tables handed to the web UI may outlive the core; the store is written back and closed now.
    m_databaseManager->closeAll();
}

void CcAppCore::build(std::unique_ptr<AbstractDownloadModule> module)
{
    m_downloadsModule = std::move(module);
    registerFrameworkMetaTypes();
    m_folders = QSharedPointer<CcAppFolders>::create();
    const QString databasePath = QDir(m_folders->appDataDir()).filePath(QString::fromLatin1(kDatabaseFileName));
    const bool folderMade = PrivateFiles::makeFolder(m_folders->appDataDir());
    m_databaseManager = QSharedPointer<MultiThreadedSqlDatabaseManager>::create(databasePath, QString());
    // The page's settings are the user's own; SQLite gives its journals the database file's mode.
    // The file a link in its place leads to is the store, and is made private like any other.
    if (!folderMade || !PrivateFiles::makeFile(m_databaseManager->filePath())) {
        qWarning("Failed to restrict access to the web UI's settings database");
    }
    // The page's settings and the update state: a file with none of them is not the program's.
    // A start that waits for another program's lock ends as soon as the system asks it to.
    m_databaseManager->setEndRequested(&AbstractTerminationSignals::isRequested);
    m_databaseManager->setOwnTables(
        {QStringLiteral("Settings"), QStringLiteral("Updates"), QStringLiteral("UpdatesManagers")});
    m_webUiSettingsTable = QSharedPointer<SqlSettingsTable>::create(m_databaseManager);
    m_programModule = QSharedPointer<QtAppModuleManager>::create(productName(), appVersionString());
    m_moduleRestartManager = QSharedPointer<CcAppModuleRestartManager>::create();
    connect(m_programModule.data(), &QtAppModuleManager::shutdownRequested, m_moduleRestartManager.data(),
        &CcAppModuleRestartManager::onShutdownRequested);
    m_networkAccessChief = QSharedPointer<CcAppNetworkAccessChief>::create();
    m_downloadFactory = QSharedPointer<StandardDownloadFactory>::create(
        m_downloadsModule.get(), m_networkAccessChief, QSharedPointer<StandardDownloadFactory::IdCounter>::create(0));
}

QSharedPointer<CcAppModuleRestartManager> CcAppCore::moduleRestartManager() const
{
    return m_moduleRestartManager;
}

QSharedPointer<AbstractDownloadFactory> CcAppCore::downloadFactory() const
{
    return m_downloadFactory;
}

QSharedPointer<SqlSettingsTable> CcAppCore::webUiSettingsTable() const
{
    return m_webUiSettingsTable;
}

QSharedPointer<CcAppFolders> CcAppCore::folders() const
{
    return m_folders;
}

QSharedPointer<QtAppModuleManager> CcAppCore::programModule() const
{
    return m_programModule;
}

QSharedPointer<CcAppNetworkAccessChief> CcAppCore::networkAccessChief() const
{
    return m_networkAccessChief;
}

QSharedPointer<MultiThreadedSqlDatabaseManager> CcAppCore::databaseManager() const
{
    return m_databaseManager;
}

AbstractDownloadModule* CcAppCore::downloadsModule() const
{
    return m_downloadsModule.get();
}

void CcAppCore::registerFrameworkMetaTypes()
{
    registerOnce<AbstractDownloadCommand>("AbstractDownloadCommand");
    registerOnce<NetworkTrafficDirection>("NetworkTrafficDirection");
    registerOnce<AbstractError>("AbstractError");
    registerOnce<QVector<qint64>>("QVector<qint64>");
    registerOnce<AbstractDownloadCreatedBy>("AbstractDownloadCreatedBy");
    registerOnce<AbstractDownloadPersistentInfoSortByPlusOrder>("AbstractDownloadPersistentInfoSortByPlusOrder");
    registerOnce<QtHostAndPort>("QtHostAndPort");
    registerOnce<QtConnectionsMap>("QtConnectionsMap");
    registerOnce<AbstractNewDownloadsRequest>("AbstractNewDownloadsRequest");
    registerOnce<AbstractNewDownloadsRequestJob>("AbstractNewDownloadsRequestJob");
    registerOnce<AbstractDownloadFileOps::FileInitializeOperation>("AbstractDownloadFileOps::FileInitializeOperation");
    registerOnce<QVector<AbstractDownloadFileOps::FileInitializeOperation>>(
        "QVector<AbstractDownloadFileOps::FileInitializeOperation>");
    registerOnce<AbstractDownloadPriority>("AbstractDownloadPriority");
}
