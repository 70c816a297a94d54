// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "kescl/events/kesConsumesVaEvents.h"

/**
 * Consumes a notification back-end's events on whatever thread raises them: keeps each
 * NotificationEvent as (id, event) and counts the event objects of any other class.
 */
class NotificationEventRecorder : public kesConsumesVaEvents
{
public:
    using Event = std::pair<std::uint32_t, int>;

    void onVaEventObject(kesRaisesVaEvents* source, const kesVaEvent& event) override;

    std::vector<Event> events() const;
    int unrecognised() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    int m_unrecognised = 0;
};
