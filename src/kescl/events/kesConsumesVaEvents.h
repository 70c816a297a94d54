// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdarg>

#include "kescl/events/kesSharedExport.h"

class kesRaisesVaEvents;
class kesVaEvent;

/**
 * A consumer of the events of kesRaisesVaEvents sources. Called on the raising thread with no lock
 * held; it must not add or remove consumers of the source that is calling it. Its owner removes it
 * from every source before destroying it.
 */
class KES_SHARED_EXPORT kesConsumesVaEvents
{
public:
    kesConsumesVaEvents() = default;
    kesConsumesVaEvents(const kesConsumesVaEvents&) = default;
    kesConsumesVaEvents& operator=(const kesConsumesVaEvents&) = default;

    /** An event given as a type number; args is positioned at the first variable argument. */
    virtual void onVaEventArgs(kesRaisesVaEvents* source, int type, va_list args);
    /** An event given as an object, valid during the call. */
    virtual void onVaEventObject(kesRaisesVaEvents* source, const kesVaEvent& event);
    virtual ~kesConsumesVaEvents();
};
