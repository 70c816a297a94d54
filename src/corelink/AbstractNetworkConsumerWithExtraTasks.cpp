// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractNetworkConsumerWithExtraTasks.h"

AbstractNetworkConsumerWithExtraTasks::AbstractNetworkConsumerWithExtraTasks(QObject* parent)
    : AbstractNetworkConsumer(parent)
{
}
