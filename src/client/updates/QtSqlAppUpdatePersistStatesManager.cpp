// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/QtSqlAppUpdatePersistStatesManager.h"

#include <QVariant>

#include "kescl/sql/SqlTable.h"

namespace
{
// Column names shared by the table declaration, the startup read and saveLocked.
const QString kModuleName = QStringLiteral("ModuleName");
const QString kLastCheckTime = QStringLiteral("LastCheckTime");
const QString kLastSuccCheckTime = QStringLiteral("LastSuccCheckTime");
const QString kLastFailedCheckTime = QStringLiteral("LastFailedCheckTime");
const QString kFlags = QStringLiteral("Flags");

// A time never stamped stays NULL, so that it reads back as never rather than as 1970.
QVariant timeValue(const QDateTime& time)
{
    // The null variant still carries the LongLong type, so an invalid time is stored as NULL
    // rather than as 0.
    return time.isValid() ? QVariant(time.toMSecsSinceEpoch()) : QVariant(QVariant::LongLong);
}

QDateTime timeFromValue(const QVariant& value)
{
    // NULL reads back as an invalid QDateTime; a stored 0 would read back as the epoch itself.
    return value.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value.toLongLong());
}
} // namespace

QtSqlAppUpdatePersistStatesManager::QtSqlAppUpdatePersistStatesManager(
    const QSharedPointer<AbstractSqlDatabaseManager>& database)
    : m_table(std::make_unique<SqlTable>(QStringLiteral("Updates"), database))
{
    const QString integer = QStringLiteral("INTEGER");
    m_table->setColumns({{kModuleName, QStringLiteral("TEXT"), true}, {kLastCheckTime, integer, false},
        {kLastSuccCheckTime, integer, false}, {kLastFailedCheckTime, integer, false}, {kFlags, integer, false}});
    // A table that cannot be made leaves the cache empty: loads give defaults and saves write anew.
    m_table->create();
    m_table->upgrade();
    SqlTableQueryResult result = m_table->select(QStringLiteral("*"));
    while (result.ok && result.query.next()) {
        AppUpdatePersistState state;
        state.lastCheckTime = timeFromValue(m_table->columnValue(result, kLastCheckTime));
        state.lastSuccCheckTime = timeFromValue(m_table->columnValue(result, kLastSuccCheckTime));
        state.lastFailedCheckTime = timeFromValue(m_table->columnValue(result, kLastFailedCheckTime));
        // A NULL or missing flags value reads as 0.
        state.flags = m_table->columnValue(result, kFlags).toUInt();
        m_cache.insert(m_table->columnValue(result, kModuleName).toString(), state);
    }
}

// Defined here, where SqlTable is complete, because destroying the unique_ptr member needs the
// full type.
QtSqlAppUpdatePersistStatesManager::~QtSqlAppUpdatePersistStatesManager() = default;

// A module with no row gives a default-constructed state rather than an error; the table is not
// read.
AppUpdatePersistState QtSqlAppUpdatePersistStatesManager::load(const QString& moduleName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cache.value(moduleName);
}

bool QtSqlAppUpdatePersistStatesManager::save(const QString& moduleName, const AppUpdatePersistState& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return saveLocked(moduleName, state);
}

// Read, change and write all happen under one lock, so two threads changing different fields of
// the same module do not lose each other's edits. change runs while the non-recursive mutex is
// held and must not call back into this object. A module with no row starts from a default state.
bool QtSqlAppUpdatePersistStatesManager::update(
    const QString& moduleName, const std::function<void(AppUpdatePersistState&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    AppUpdatePersistState state = m_cache.value(moduleName);
    change(state);
    // When the write fails the cache keeps the old state and the change is dropped.
    return saveLocked(moduleName, state);
}

// The caller must already hold m_mutex.
bool QtSqlAppUpdatePersistStatesManager::saveLocked(const QString& moduleName, const AppUpdatePersistState& state)
{
    const bool saved = m_table->save({{kModuleName, moduleName}, {kLastCheckTime, timeValue(state.lastCheckTime)},
        {kLastSuccCheckTime, timeValue(state.lastSuccCheckTime)},
        {kLastFailedCheckTime, timeValue(state.lastFailedCheckTime)}, {kFlags, state.flags}});
    // The cache follows only a write the table accepted.
    if (saved) {
        m_cache.insert(moduleName, state);
    }
    return saved;
}
