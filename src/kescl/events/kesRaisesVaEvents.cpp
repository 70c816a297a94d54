// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/events/kesRaisesVaEvents.h"

#include <algorithm>
#include <cstdarg>

#include "kescl/events/kesConsumesVaEvents.h"

/**
 * Counts one dispatch for its lifetime, so that the count falls again even when a consumer
 * throws; otherwise every later change of the consumer list would wait for ever.
 */
class kesRaisesVaEvents::DispatchScope
{
public:
    explicit DispatchScope(kesRaisesVaEvents& source)
        : m_source(source)
    {
        std::lock_guard<std::mutex> lock(m_source.m_mutex);
        ++m_source.m_dispatchCount;
    }

    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    ~DispatchScope()
    {
        std::lock_guard<std::mutex> lock(m_source.m_mutex);
        if (--m_source.m_dispatchCount == 0) {
            m_source.m_idle.notify_all();
        }
    }

private:
    kesRaisesVaEvents& m_source;
};

namespace
{
/** Ends a va_list however the consumer call leaves. */
class VaListEnd
{
public:
    explicit VaListEnd(va_list& list)
        : m_list(list)
    {
    }

    VaListEnd(const VaListEnd&) = delete;
    VaListEnd& operator=(const VaListEnd&) = delete;

    ~VaListEnd()
    {
        va_end(m_list);
    }

private:
    va_list& m_list;
};
} // namespace

kesRaisesVaEvents::kesRaisesVaEvents() = default;

kesRaisesVaEvents::~kesRaisesVaEvents() = default;

void kesRaisesVaEvents::addVaEventsConsumer(kesConsumesVaEvents* consumer)
{
    const std::unique_lock<std::mutex> lock = waitForVaEventsDispatch();
    m_consumers.push_back(consumer);
}

void kesRaisesVaEvents::removeVaEventsConsumer(kesConsumesVaEvents* consumer)
{
    const std::unique_lock<std::mutex> lock = waitForVaEventsDispatch();
    const auto it = std::find(m_consumers.begin(), m_consumers.end(), consumer);
    if (it != m_consumers.end()) {
        m_consumers.erase(it);
    }
}

void kesRaisesVaEvents::raise(const kesVaEvent& event)
{
    const DispatchScope scope(*this);
    // The list cannot change while the count is above 0, so it is walked without the lock.
    for (kesConsumesVaEvents* consumer : m_consumers) {
        consumer->onVaEventObject(this, event);
    }
}

void kesRaisesVaEvents::raiseType(int type, ...)
{
    va_list args;
    va_start(args, type);
    const VaListEnd argsEnd(args);
    const DispatchScope scope(*this);
    for (kesConsumesVaEvents* consumer : m_consumers) {
        // Each consumer reads its own copy from the first variable argument on.
        va_list copy;
        va_copy(copy, args);
        const VaListEnd copyEnd(copy);
        consumer->onVaEventArgs(this, type, copy);
    }
}

std::unique_lock<std::mutex> kesRaisesVaEvents::waitForVaEventsDispatch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this]() { return m_dispatchCount == 0; });
    return lock;
}
