// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QString>

/**
 * The lock that lets one installer at a time work in a program folder, honoured by every process
 * that starts or is an installer, across their restarts. It is held on the folder itself, so
 * nothing is written into it, and a program started by a LockHoldingProcess holds it on for as long
 * as it runs, even when its starter is gone. Any thread; one thread per object.
 */
class AbstractProgramFolderLock
{
public:
    virtual ~AbstractProgramFolderLock();

    /** The lock of folder, not taken yet; null when the folder cannot be opened. */
    static std::unique_ptr<AbstractProgramFolderLock> create(const QString& folder);

    /** Takes the lock unless someone holds it; false while someone does. */
    virtual bool tryLock() = 0;
    /** Whether this object holds the lock. */
    virtual bool isLocked() const = 0;
    /** In a child between its start and its program: the program keeps the lock. Async-signal-safe. */
    virtual void passToProgram() const = 0;
};
