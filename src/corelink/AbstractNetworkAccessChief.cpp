// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkAccessChief.h"

AbstractNetworkAccessChief::AbstractNetworkAccessChief(QObject* parent)
    : QObject(parent)
{
}
