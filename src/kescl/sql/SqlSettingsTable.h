// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

#include "kescl/sql/SqlTable.h"

/**
 * The web UI's own key/value settings, the table "Settings" (Name, Value) of the store. Brought up
 * to date when made; any thread may read and write it.
 */
class SqlSettingsTable : public SqlTable
{
public:
    explicit SqlSettingsTable(const QSharedPointer<AbstractSqlDatabaseManager>& manager);

    /** The value stored under name; empty when there is none or it cannot be read. */
    QString value(const QString& name) const;
    /** Stores value under name, replacing an earlier one; false when nothing was written. */
    bool setValue(const QString& name, const QString& value) const;
};
