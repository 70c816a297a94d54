// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/messages/kesLockableAutolock.h"

#include "ieview/messages/kesLockable.h"

kesLockableAutolock::kesLockableAutolock(kesLockable& lockable)
    : m_lockable(lockable)
{
    // Blocks until this thread holds the lock, which then lasts until the destructor.
    m_lockable.lock();
}

kesLockableAutolock::~kesLockableAutolock()
{
    m_lockable.unlock();
}
