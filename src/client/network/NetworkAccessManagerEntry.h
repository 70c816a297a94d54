// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QHash>
#include <QSharedPointer>

#include "client/network/NetworkAccessManager.h"
#include "corelink/QtHostAndPort.h"

/** One manager of the chief's pool and how many consumers hold it, per host and port. */
struct NetworkAccessManagerEntry
{
    QSharedPointer<NetworkAccessManager> manager;
    QHash<QtHostAndPort, qint32> users;
};
