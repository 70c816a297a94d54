// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>
#include <mutex>

#include <QHash>
#include <QSharedPointer>

#include "client/updates/AbstractQtAppUpdatePersistStatesManager.h"

class AbstractSqlDatabaseManager;
class SqlTable;

/**
 * The "Updates" table with a cache of its rows, read once when made. Table and cache are used
 * under one lock, so the update worker and the main thread may call it together.
 */
class QtSqlAppUpdatePersistStatesManager : public AbstractQtAppUpdatePersistStatesManager
{
public:
    explicit QtSqlAppUpdatePersistStatesManager(const QSharedPointer<AbstractSqlDatabaseManager>& database);
    ~QtSqlAppUpdatePersistStatesManager() override;

    AppUpdatePersistState load(const QString& moduleName) override;
    bool save(const QString& moduleName, const AppUpdatePersistState& state) override;
    bool update(const QString& moduleName, const std::function<void(AppUpdatePersistState&)>& change) override;

private:
    bool saveLocked(const QString& moduleName, const AppUpdatePersistState& state);

    std::unique_ptr<SqlTable> m_table;
    std::mutex m_mutex;
    QHash<QString, AppUpdatePersistState> m_cache;
};
