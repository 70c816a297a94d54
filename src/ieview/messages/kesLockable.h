// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

class kesLockableAutolock;

/** Something that can be locked by one thread at a time. */
class kesLockable
{
public:
    virtual ~kesLockable() = default;
    /** Waits until the calling thread holds the lock; it must not hold it already. */
    virtual void lock() = 0;
    /** Releases the lock the calling thread holds. */
    virtual void unlock() = 0;
    /** Takes the lock and returns an object that releases it when it goes. */
    virtual std::shared_ptr<kesLockableAutolock> makeScopedLock() = 0;
};
