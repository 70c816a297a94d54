// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "vaeventsraiser_export.h"

class kesRaisesVaEvents;

/**
 * A second shared library that compiles the event framework on its own, as uwpbridge does:
 * raises source count times on a thread of its own, alternating type events and event objects,
 * and returns once that thread has finished.
 */
VAEVENTSRAISER_EXPORT void raiseVaEventsFromLibraryThread(kesRaisesVaEvents& source, int count);
