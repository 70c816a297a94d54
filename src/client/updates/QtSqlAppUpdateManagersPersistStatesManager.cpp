// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtSqlAppUpdateManagersPersistStatesManager.h"

#include <QVariant>

#include "kescl/sql/SqlTable.h"

namespace
{
// Column names shared by the table declaration, the startup read and save, so a saved row reads
// back under the same names; ModuleName is the only column marked true in setColumns.
const QString kModuleName = QStringLiteral("ModuleName");
const QString kCurrentVersion = QStringLiteral("CurrentVersion");
const QString kStage = QStringLiteral("Stage");
const QString kState = QStringLiteral("State");
const QString kInitiator = QStringLiteral("Initiator");
const QString kInitiatorId = QStringLiteral("InitiatorId");
const QString kInfo = QStringLiteral("Info");
const QString kFile = QStringLiteral("File");
} // namespace

QtSqlAppUpdateManagersPersistStatesManager::QtSqlAppUpdateManagersPersistStatesManager(
    const QSharedPointer<AbstractSqlDatabaseManager>& database)
    : m_table(std::make_unique<SqlTable>(QStringLiteral("UpdatesManagers"), database))
{
    const QString text = QStringLiteral("TEXT");
    const QString integer = QStringLiteral("INTEGER");
    m_table->setColumns(
        {{kModuleName, text, true}, {kCurrentVersion, text, false}, {kStage, integer, false}, {kState, integer, false},
            {kInitiator, integer, false}, {kInitiatorId, integer, false}, {kInfo, text, false}, {kFile, text, false}});
    // A table that cannot be made leaves the cache empty: nothing is restored and saves write anew.
    m_table->create();
    m_table->upgrade();
    // Every row is read once, here; afterwards load serves only from the cache, and a failed
    // select leaves it empty.
    SqlTableQueryResult result = m_table->select(QStringLiteral("*"));
    while (result.ok && result.query.next()) {
        AppUpdateManagerPersistState state;
        state.currentVersion = m_table->columnValue(result, kCurrentVersion).toString();
        state.stage = m_table->columnValue(result, kStage).toInt();
        state.state = m_table->columnValue(result, kState).toInt();
        state.initiator = m_table->columnValue(result, kInitiator).toInt();
        state.initiatorId = m_table->columnValue(result, kInitiatorId).toInt();
        state.info = m_table->columnValue(result, kInfo).toString();
        state.file = m_table->columnValue(result, kFile).toString();
        // A ModuleName that occurs in more than one row keeps the state of the last row read,
        // since insert replaces.
        m_cache.insert(m_table->columnValue(result, kModuleName).toString(), state);
    }
}

// Defined here, where SqlTable is complete, because destroying the unique_ptr member needs the
// full type.
QtSqlAppUpdateManagersPersistStatesManager::~QtSqlAppUpdateManagersPersistStatesManager() = default;

// Never touches the table: a module without a cached row returns false and leaves state as the
// caller passed it.
bool QtSqlAppUpdateManagersPersistStatesManager::load(const QString& moduleName, AppUpdateManagerPersistState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_cache.constFind(moduleName);
    if (found == m_cache.constEnd()) {
        return false;
    }
    state = found.value();
    return true;
}

bool QtSqlAppUpdateManagersPersistStatesManager::save(
    const QString& moduleName, const AppUpdateManagerPersistState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The whole row is written each time, keyed by module name.
    const bool saved = m_table->save({{kModuleName, moduleName}, {kCurrentVersion, state.currentVersion},
        {kStage, state.stage}, {kState, state.state}, {kInitiator, state.initiator}, {kInitiatorId, state.initiatorId},
        {kInfo, state.info}, {kFile, state.file}});
    // The cache follows only a write the table accepted, so after a failed save load still returns
    // the previous state.
    if (saved) {
        m_cache.insert(moduleName, state);
    }
    return saved;
}
