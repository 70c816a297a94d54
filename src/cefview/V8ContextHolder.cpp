// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/V8ContextHolder.h"

#include <QtGlobal>

namespace WBA
{

V8ContextHolder::V8ContextHolder(CefRefPtr<CefV8Context> context)
    : m_context(std::move(context))
{
}

bool V8ContextHolder::enter(CefRefPtr<CefV8Context>& entered)
{
    if (heldByThisThread()) {
        qCritical("cefview: a page context was entered again by the thread that holds it; refused");
        return false;
    }
    m_mutex.lock();
    m_owner = std::this_thread::get_id();
    if (m_context && m_context->Enter()) {
        entered = m_context;
        return true;
    }
    m_owner = std::thread::id();
    m_mutex.unlock();
    return false;
}

bool V8ContextHolder::exit(CefRefPtr<CefV8Context>& entered)
{
    // A thread that holds nothing must not take the holder's record of what it entered with it:
    // the holder could then never leave, and the lock would stay taken for good.
    if (!entered || !heldByThisThread()) {
        return false;
    }
    const CefRefPtr<CefV8Context> context = std::move(entered);
    entered = nullptr;
    const bool left = context->Exit();
    m_owner = std::thread::id();
    m_mutex.unlock();
    return left;
}

bool V8ContextHolder::releaseIfSame(const CefRefPtr<CefV8Context>& context)
{
    if (heldByThisThread()) {
        // Waiting for the lock would wait for this very thread. The thread owns the holder, so it
        // empties it itself; its page work from here on finds the context gone.
        qCritical("cefview: a page context is released while this thread holds it");
        if (!m_context || !m_context->IsSame(context)) {
            return false;
        }
        m_context = nullptr;
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_context || !m_context->IsSame(context)) {
        return false;
    }
    m_context = nullptr;
    return true;
}

CefRefPtr<CefV8Context> V8ContextHolder::context()
{
    if (heldByThisThread()) {
        return m_context;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_context;
}

bool V8ContextHolder::heldByThisThread() const
{
    return m_owner.load() == std::this_thread::get_id();
}

} // namespace WBA
