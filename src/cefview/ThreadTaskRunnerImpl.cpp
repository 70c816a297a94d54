// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ThreadTaskRunnerImpl.h"

#include "cefview/TaskViaVoidFunctionImpl.h"
#include "engine/CefEngineApi.h"

namespace WBA
{

ThreadTaskRunnerImpl::ThreadTaskRunnerImpl(CefThreadId thread)
    : m_thread(thread)
{
}

bool ThreadTaskRunnerImpl::BelongsToThisThread()
{
    // Asks the engine whether the calling thread is the one this runner was made for.
    return CefCurrentlyOn(m_thread);
}

bool ThreadTaskRunnerImpl::PostTask(std::function<void()> task)
{
    if (!task) {
        return false;
    }
    // The function is moved into a new task object for the engine; the result is the engine's
    // answer to the post.
    return CefPostTask(m_thread, new TaskViaVoidFunctionImpl(std::move(task)));
}

} // namespace WBA
