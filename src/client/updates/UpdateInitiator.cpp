// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/UpdateInitiator.h"

// Both fields must match: {1, 0} and {1, 5} are different initiators.
bool operator==(const UpdateInitiator& a, const UpdateInitiator& b)
{
    return a.initiator == b.initiator && a.initiatorId == b.initiatorId;
}

bool operator!=(const UpdateInitiator& a, const UpdateInitiator& b)
{
    return !(a == b);
}
