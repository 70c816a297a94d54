// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/ToastEventsToken.h"

#include <algorithm>

ToastEventsToken::Delivery::Delivery(ToastEventsToken& token)
    : m_token(token)
    , m_entered(token.enter())
{
}

ToastEventsToken::Delivery::~Delivery()
{
    if (m_entered) {
        m_token.leave();
    }
}

ToastEventsToken::Delivery::operator bool() const
{
    return m_entered;
}

void ToastEventsToken::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_open is cleared before the wait, so no delivery can enter while close waits for the
    // running ones to leave.
    m_open = false;
    const std::thread::id self = std::this_thread::get_id();
    // Waits until every entry left belongs to the calling thread; waiting for its own delivery
    // would never end.
    m_idle.wait(lock, [this, self]() {
        return std::all_of(m_running.begin(), m_running.end(), [self](std::thread::id id) { return id == self; });
    });
}

bool ToastEventsToken::isOpen() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

bool ToastEventsToken::enter()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open) {
        return false;
    }
    // One entry per delivery: nested deliveries on one thread push the same id more than once.
    m_running.push_back(std::this_thread::get_id());
    return true;
}

void ToastEventsToken::leave()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Erases a single entry of this thread, matching one enter; the notify wakes a close that
    // waits on the list.
    m_running.erase(std::find(m_running.begin(), m_running.end(), std::this_thread::get_id()));
    m_idle.notify_all();
}
