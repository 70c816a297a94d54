// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

class kesLockable;

/** Holds a lockable's lock from its making until it is released. Used on the locking thread. */
class kesLockableAutolock
{
public:
    /** Takes the lock of lockable, which must outlive this object. */
    explicit kesLockableAutolock(kesLockable& lockable);
    ~kesLockableAutolock();
    kesLockableAutolock(const kesLockableAutolock&) = delete;
    kesLockableAutolock& operator=(const kesLockableAutolock&) = delete;

private:
    kesLockable& m_lockable;
};
