// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkConsumer.h"

#include "corelink/CorelinkMetaTypes.h"

AbstractNetworkConsumer::AbstractNetworkConsumer(QObject* parent)
    : QObject(parent)
{
    registerCorelinkMetaTypes();
}
