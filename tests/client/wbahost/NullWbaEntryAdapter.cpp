// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// An adapter library whose engine cannot run: its WBAEntry answers null for every version.
#include <cstdint>

#include "wba/Entry.h"

extern "C" __attribute__((visibility("default"))) WBA::Entry* WBAEntry(std::int32_t)
{
    return nullptr;
}
