// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The ways a program folder's install lock can be one that nobody may ever take: for the tests of
 * everyone who takes it, each as a row of a data-driven test (column "kind").
 */
class TestUnusableLock
{
public:
    /** Adds the column "kind" and a row for each way. */
    static void addRows();
    /** Makes the lock of folder (owned by this process's user) unusable in the way kind names. */
    static bool make(const QString& folder, const QString& kind);
    /** Why this process's user cannot make kind (giving a file away takes the superuser); "" when it can. */
    static QString cannotMake(const QString& kind);
};
