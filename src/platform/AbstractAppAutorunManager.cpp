// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "platform/AbstractAppAutorunManager.h"

AbstractAppAutorunManager::~AbstractAppAutorunManager() = default;

bool AbstractAppAutorunManager::isSupported() const
{
    return true;
}
