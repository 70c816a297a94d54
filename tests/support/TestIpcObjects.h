// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QString>

/**
 * The kernel's shared memory segments and semaphores that Qt named after key files in a folder.
 * They outlive the folder, and a later key file with a reused inode number would find them again,
 * so a test removes them together with its temporary folder.
 */
class TestIpcObjects
{
public:
    /** Removes every segment and semaphore keyed by one of folder's Qt key files. */
    static void removeKeyedBy(const QString& folder);
};
