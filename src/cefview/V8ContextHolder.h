// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/CefV8Context.h"

namespace WBA
{

/**
 * One live page context and the lock that keeps it from being released while host code works in
 * it. The lock is not recursive; a thread that holds it and asks for it again, or releases the
 * context meanwhile, is told so loudly instead of waiting for itself.
 */
class V8ContextHolder
{
public:
    explicit V8ContextHolder(CefRefPtr<CefV8Context> context);

    /** Locks and enters the context; false (and unlocked) when it has gone or the engine refuses. */
    bool enter(CefRefPtr<CefV8Context>& entered);
    /**
     * Leaves what enter entered, empties entered and unlocks; the engine's answer. False, with
     * entered kept, when this thread does not hold the lock.
     */
    bool exit(CefRefPtr<CefV8Context>& entered);
    /** Empties the holder when it holds that context; true when it did. */
    bool releaseIfSame(const CefRefPtr<CefV8Context>& context);
    /** The context, or null once released. */
    CefRefPtr<CefV8Context> context();

private:
    bool heldByThisThread() const;

    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner {};
    CefRefPtr<CefV8Context> m_context;
};

} // namespace WBA
