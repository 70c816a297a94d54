// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "uwpbridge/WinRuntimeThreadState.h"

namespace
{
// One count per thread, so each thread balances only its own initialisations; a new thread starts
// at zero.
thread_local int t_initializations = 0;
} // namespace

bool WinRuntimeThreadState::initialize()
{
    ++t_initializations;
    return true;
}

void WinRuntimeThreadState::uninitialize()
{
    // An unmatched uninitialize leaves zero, so the next initialize still gives one.
    if (t_initializations > 0) {
        --t_initializations;
    }
}

int WinRuntimeThreadState::initializationCount()
{
    return t_initializations;
}
