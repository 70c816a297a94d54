// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDownloadEnums.h"

#include <QHashFunctions>

// Hashes by the underlying qint32 value, so the enum can be a QHash key, as in tasksProgress.
uint qHash(AbstractDownloadTask task, uint seed)
{
    return ::qHash(static_cast<qint32>(task), seed);
}

// The same for destination types, so a QSet can hold them, as supportedDestinations returns.
uint qHash(AbstractDownloadDestinationType type, uint seed)
{
    return ::qHash(static_cast<qint32>(type), seed);
}
