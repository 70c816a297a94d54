// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/com/ComApartment.h"

namespace
{
// Per thread, so each thread balances its own calls: the number of initialisations not yet undone.
thread_local int t_initializations = 0;
} // namespace

std::int32_t ComApartment::initialize()
{
    // Post-increment: the count before this call decides, so only the call that finds zero gets
    // kOk.
    return t_initializations++ == 0 ? kOk : kAlreadyInitialized;
}

void ComApartment::uninitialize()
{
    if (t_initializations > 0) {
        --t_initializations;
    }
}

int ComApartment::initializationCount()
{
    return t_initializations;
}
