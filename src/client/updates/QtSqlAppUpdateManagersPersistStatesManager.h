// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include <QHash>
#include <QSharedPointer>

#include "client/updates/AbstractQtAppUpdateManagersPersistStatesManager.h"

class AbstractSqlDatabaseManager;
class SqlTable;

/**
 * The "UpdatesManagers" table with a cache of its rows, read once when made. Table and cache are
 * used under one lock, so the update worker and the main thread may call it together.
 */
class QtSqlAppUpdateManagersPersistStatesManager : public AbstractQtAppUpdateManagersPersistStatesManager
{
public:
    explicit QtSqlAppUpdateManagersPersistStatesManager(const QSharedPointer<AbstractSqlDatabaseManager>& database);
    ~QtSqlAppUpdateManagersPersistStatesManager() override;

    bool load(const QString& moduleName, AppUpdateManagerPersistState& state) override;
    bool save(const QString& moduleName, const AppUpdateManagerPersistState& state) override;

private:
    std::unique_ptr<SqlTable> m_table;
    std::mutex m_mutex;
    QHash<QString, AppUpdateManagerPersistState> m_cache;
};
