// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/sql/SqlSettingsTable.h"

namespace
{
const QString kName = QStringLiteral("Name");
const QString kValue = QStringLiteral("Value");
const QString kWhereName = QStringLiteral("Name = :Name");
} // namespace

SqlSettingsTable::SqlSettingsTable(const QSharedPointer<AbstractSqlDatabaseManager>& manager)
    : SqlTable(QStringLiteral("Settings"), manager)
{
    setColumns({{kName, QStringLiteral("TEXT"), true}, {kValue, QStringLiteral("TEXT"), false}});
    // A table that cannot be brought up to date fails again at its first use, which reports it.
    create();
    upgrade();
}

QString SqlSettingsTable::value(const QString& name) const
{
    // Names come from web pages: they travel bound, never as part of the statement.
    SqlTableQueryResult result = select(kValue, kWhereName, {{kName, name}});
    if (!result.ok || !result.query.next()) {
        return QString();
    }
    return columnValue(result, kValue).toString();
}

bool SqlSettingsTable::setValue(const QString& name, const QString& value) const
{
    return save({{kName, name}, {kValue, value}});
}
