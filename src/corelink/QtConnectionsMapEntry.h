// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>

#include "corelink/CorelinkExport.h"

/** The number of connections to one host and port; negative in a delta for connections removed. */
struct CORELINK_EXPORT QtConnectionsMapEntry
{
    qint32 count = 0;

    bool operator==(const QtConnectionsMapEntry& other) const;
    bool operator!=(const QtConnectionsMapEntry& other) const;
};

Q_DECLARE_METATYPE(QtConnectionsMapEntry)
