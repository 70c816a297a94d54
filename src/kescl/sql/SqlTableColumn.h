// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/** One declared column of a table: its name, its SQL type and whether it is part of the key. */
struct SqlTableColumn
{
    QString name;
    QString type;
    bool primaryKey = false;
};
