// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/EngineResourceExchange.h"

#include <chrono>

#include <QMetaObject>
#include <QObject>

// Attaching after anything has arrived schedules a notification at once, so a receiver that
// attaches late still sees the head, data or end that came before.
void EngineResourceExchange::attach(QObject* receiver, std::function<void()> notify)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiver = receiver;
    m_notify = std::move(notify);
    if (m_hasHead || !m_data.isEmpty() || m_finished) {
        notifyLocked();
    }
}

void EngineResourceExchange::detach()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the receiver is cleared; notifyLocked then sends nothing until attach is called again.
    m_receiver = nullptr;
}

void EngineResourceExchange::setHead(const Head& head)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A head not yet taken is replaced by a later one.
    m_head = head;
    m_hasHead = true;
    notifyLocked();
}

void EngineResourceExchange::append(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_data.append(data, size);
    notifyLocked();
}

void EngineResourceExchange::finish(QNetworkReply::NetworkError error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first finish counts: the error of a later call is dropped, and waiters are woken
    // once.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_error = error;
    m_finishedCondition.notify_all();
    notifyLocked();
}

bool EngineResourceExchange::takeHead(Head& head)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasHead) {
        return false;
    }
    // The head is handed out once; takeHead returns false again until the next setHead.
    m_hasHead = false;
    head = m_head;
    return true;
}

QByteArray EngineResourceExchange::takeData()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing the flag here lets the next append or finish queue a fresh call; takeHead leaves it
    // set.
    m_notifyPending = false;
    return std::exchange(m_data, QByteArray());
}

bool EngineResourceExchange::isFinished(QNetworkReply::NetworkError& error) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    error = m_error;
    return m_finished;
}

bool EngineResourceExchange::waitFinished(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // True when finish came within timeoutMs, false on time-out.
    return m_finishedCondition.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this]() { return m_finished; });
}

void EngineResourceExchange::notifyLocked()
{
    // One queued call at a time: the receiver takes everything that arrived until it runs.
    if (m_receiver && !m_notifyPending) {
        m_notifyPending = true;
        // The call runs on the receiver's thread; three appends before it runs queue only one
        // call, and that call takes all three.
        QMetaObject::invokeMethod(m_receiver, m_notify, Qt::QueuedConnection);
    }
}
