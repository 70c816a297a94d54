// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/events/kesSharedExport.h"

/**
 * Base of the event objects that a kesRaisesVaEvents source hands to its consumers. Subclasses add
 * plain fields; consumers tell them apart with dynamic_cast. Qt-free, any thread.
 */
class KES_SHARED_EXPORT kesVaEvent
{
public:
    kesVaEvent() = default;
    kesVaEvent(const kesVaEvent&) = default;
    kesVaEvent& operator=(const kesVaEvent&) = default;
    virtual ~kesVaEvent();
};
