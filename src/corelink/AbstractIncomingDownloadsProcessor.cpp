// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractIncomingDownloadsProcessor.h"

#include "corelink/CorelinkMetaTypes.h"

// The constructor calls registerCorelinkMetaTypes before any slot of this processor can run.
AbstractIncomingDownloadsProcessor::AbstractIncomingDownloadsProcessor(QObject* parent)
    : QObject(parent)
{
    registerCorelinkMetaTypes();
}
