// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "engine/CefTypes.h"
#include "wba/ThreadTaskRunner.h"

namespace WBA
{

/** Runs host functions on one engine thread; owned by the entry. */
class ThreadTaskRunnerImpl : public ThreadTaskRunner
{
public:
    explicit ThreadTaskRunnerImpl(CefThreadId thread);

    bool BelongsToThisThread() override;
    /** Refuses an empty function: run, it would end the process on the engine's thread. */
    bool PostTask(std::function<void()> task) override;

private:
    const CefThreadId m_thread;
};

} // namespace WBA
