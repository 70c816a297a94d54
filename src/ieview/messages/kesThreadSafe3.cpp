// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/messages/kesThreadSafe3.h"

#include "ieview/messages/kesLockableAutolock.h"

void kesThreadSafe3::lock()
{
    m_mutex.lock();
}

void kesThreadSafe3::unlock()
{
    m_mutex.unlock();
}

// The returned object holds the lock until its last shared owner lets it go, and must not outlive
// this object.
std::shared_ptr<kesLockableAutolock> kesThreadSafe3::makeScopedLock()
{
    return std::make_shared<kesLockableAutolock>(*this);
}
