// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

#include "corelink/CorelinkExport.h"

/**
 * A consumer's network limits; 0 means no limit. Packs divide the speed and connection limits
 * among their busy items, impose perHostConnectionsLimit undivided and never impose the flag.
 */
struct CORELINK_EXPORT NetworkUsageSettings
{
    /** Bytes per second received (direction Incoming). */
    qint64 incomingSpeedLimit = 0;
    /** Bytes per second sent (direction Outgoing). */
    qint64 outgoingSpeedLimit = 0;
    qint32 connectionsLimit = 0;
    qint32 perHostConnectionsLimit = 0;
    bool limitLocalTraffic = false;

    bool operator==(const NetworkUsageSettings& other) const;
    bool operator!=(const NetworkUsageSettings& other) const;
};
