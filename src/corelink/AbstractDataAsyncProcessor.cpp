// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "corelink/AbstractDataAsyncProcessor.h"

AbstractDataAsyncProcessor::AbstractDataAsyncProcessor(QObject* parent)
    : QObject(parent)
{
}
