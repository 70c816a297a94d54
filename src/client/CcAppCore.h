// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QSharedPointer>

#include "client/interfaces/AbstractCcAppCore.h"

class AbstractDownloadModule;
class CcAppFolders;
class CcAppNetworkAccessChief;
class MultiThreadedSqlDatabaseManager;
class QtAppModuleManager;
class StandardDownloadFactory;

/**
 * The program's long-lived background services: the downloads plug-in, the database with the web
 * UI's settings, the program's own module, the restart manager, the network access chief and the
 * download factory. Made once at start and released at teardown; main thread.
 */
class CcAppCore : public AbstractCcAppCore
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CcAppCore)

public:
    /** The downloads plug-in's base name, loaded from the program folder. */
    static const char* const kDownloadsPluginName;
    /** The database file in the application-data folder. */
    static const char* const kDatabaseFileName;

    explicit CcAppCore(QObject* parent = nullptr);
    /** With the downloads plug-in at that absolute path instead. */
    explicit CcAppCore(const QString& pluginFile, QObject* parent = nullptr);
    ~CcAppCore() override;

    QSharedPointer<CcAppModuleRestartManager> moduleRestartManager() const override;
    QSharedPointer<AbstractDownloadFactory> downloadFactory() const override;
    QSharedPointer<SqlSettingsTable> webUiSettingsTable() const override;
    QSharedPointer<CcAppFolders> folders() const;
    QSharedPointer<QtAppModuleManager> programModule() const;
    QSharedPointer<CcAppNetworkAccessChief> networkAccessChief() const;
    QSharedPointer<MultiThreadedSqlDatabaseManager> databaseManager() const;
    /** Null when the plug-in gave none. */
    AbstractDownloadModule* downloadsModule() const;

    /** Registers the framework's types for queued connections; a name Qt knows already is skipped. */
    static void registerFrameworkMetaTypes();

private:
    void build(std::unique_ptr<AbstractDownloadModule> module);

    QSharedPointer<CcAppFolders> m_folders;
    QSharedPointer<MultiThreadedSqlDatabaseManager> m_databaseManager;
    QSharedPointer<QtAppModuleManager> m_programModule;
    QSharedPointer<StandardDownloadFactory> m_downloadFactory;
    std::unique_ptr<AbstractDownloadModule> m_downloadsModule;
    QSharedPointer<CcAppNetworkAccessChief> m_networkAccessChief;
    QSharedPointer<SqlSettingsTable> m_webUiSettingsTable;
    QSharedPointer<CcAppModuleRestartManager> m_moduleRestartManager;
};
