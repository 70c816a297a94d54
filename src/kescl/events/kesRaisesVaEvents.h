// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "kescl/events/kesSharedExport.h"

class kesConsumesVaEvents;
class kesVaEvent;

/**
 * A source of synchronous events: calls its consumers in the order they were added, on the
 * raising thread. Several threads may raise at once; adding or removing a consumer waits until no
 * dispatch runs. The lock lives in the source itself, so the source is safe whichever library
 * (tavdesk or uwpbridge) raises it or changes its consumers. Qt-free.
 */
class KES_SHARED_EXPORT kesRaisesVaEvents
{
public:
    kesRaisesVaEvents();
    kesRaisesVaEvents(const kesRaisesVaEvents&) = delete;
    kesRaisesVaEvents& operator=(const kesRaisesVaEvents&) = delete;
    /** Frees the list without telling the consumers. */
    virtual ~kesRaisesVaEvents();

    /** Appends consumer; the same consumer may be added more than once. */
    void addVaEventsConsumer(kesConsumesVaEvents* consumer);
    /** Removes the first entry of consumer; nothing happens when it is absent. */
    void removeVaEventsConsumer(kesConsumesVaEvents* consumer);

    /** Hands event to every consumer's onVaEventObject. A consumer's exception reaches the caller. */
    void raise(const kesVaEvent& event);
    /** Hands type and the arguments that follow it to every consumer's onVaEventArgs. */
    void raiseType(int type, ...);

private:
    class DispatchScope;

    std::unique_lock<std::mutex> waitForVaEventsDispatch();

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_dispatchCount = 0;
    std::vector<kesConsumesVaEvents*> m_consumers;
};
