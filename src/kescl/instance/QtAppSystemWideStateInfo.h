// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

/**
 * The shared record of the single-instance state, 8 bytes in the machine's byte order.
 * state: 0 the primary runs, 2 it is shutting down, 3 it has released the state.
 */
struct QtAppSystemWideStateInfo
{
    int32_t size = 0;
    int32_t state = 0;
};

static_assert(sizeof(QtAppSystemWideStateInfo) == 8, "the shared record is 8 bytes");
