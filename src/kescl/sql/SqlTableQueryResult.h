// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QSqlQuery>
#include <QSqlRecord>

/**
 * What a select gives back: the executed query to step through, the record of its result columns
 * (empty when it failed) and whether it ran. Used on the thread that made it.
 */
struct SqlTableQueryResult
{
    QSqlQuery query;
    QSqlRecord record;
    bool ok = false;
};
