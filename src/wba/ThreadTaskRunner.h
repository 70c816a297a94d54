// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <functional>

namespace WBA
{

/**
 * Runs tasks on one engine thread; owned by the entry and handed out by plain pointer.
 * PostTask may be called from any thread.
 */
class ThreadTaskRunner
{
public:
    virtual ~ThreadTaskRunner() = default;
    /** True when the caller runs on the runner's thread. */
    virtual bool BelongsToThisThread() = 0;
    /** Queues task to run once on the runner's thread; an empty function is refused with false. */
    virtual bool PostTask(std::function<void()> task) = 0;
};

} // namespace WBA
