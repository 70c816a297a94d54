// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineRequestCallback.h"

#include <chrono>

void EngineRequestCallback::Continue(bool allow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first answer counts: a later Continue or Cancel changes nothing.
    if (!m_hasAnswer) {
        m_hasAnswer = true;
        m_allow = allow;
        m_answered.notify_all();
    }
}

void EngineRequestCallback::Cancel()
{
    Continue(false);
}

bool EngineRequestCallback::waitForAnswer(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A time-out with no answer reads as refused; an answer that arrives after the wait still sets
    // the state but this call no longer sees it.
    m_answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this]() { return m_hasAnswer; });
    return m_hasAnswer && m_allow;
}
