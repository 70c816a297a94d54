// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractIncomingDownloadsProcessor.h"

AbstractIncomingDownloadsProcessor::AbstractIncomingDownloadsProcessor(QObject* parent)
    : QObject(parent)
{
}
