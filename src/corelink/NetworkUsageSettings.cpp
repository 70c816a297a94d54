// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/NetworkUsageSettings.h"

bool NetworkUsageSettings::operator==(const NetworkUsageSettings& other) const
{
    // Compares every field, including the limitLocalTraffic flag that packs never impose, so
    // settings differing only in that flag are unequal.
    return incomingSpeedLimit == other.incomingSpeedLimit && outgoingSpeedLimit == other.outgoingSpeedLimit
        && connectionsLimit == other.connectionsLimit && perHostConnectionsLimit == other.perHostConnectionsLimit
        && limitLocalTraffic == other.limitLocalTraffic;
}

bool NetworkUsageSettings::operator!=(const NetworkUsageSettings& other) const
{
    // Defined through operator== so the two can never disagree.
    return !(*this == other);
}
