// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <mutex>

#include "ieview/messages/kesLockable.h"

/** A lockable over one non-recursive mutex, for classes whose state several threads may touch. */
class kesThreadSafe3 : public kesLockable
{
public:
    void lock() override;
    void unlock() override;
    std::shared_ptr<kesLockableAutolock> makeScopedLock() override;

private:
    std::mutex m_mutex;
};
