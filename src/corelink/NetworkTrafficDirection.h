// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QMetaType>
#include <QtGlobal>

/** The two directions of traffic: NetworkUsageSettings' first speed limit governs Incoming. */
enum class NetworkTrafficDirection : qint32
{
    Incoming = 0,
    Outgoing = 1,
};

Q_DECLARE_METATYPE(NetworkTrafficDirection)
