// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/BaseModuleUpdateWorker.h"

BaseModuleUpdateWorker::~BaseModuleUpdateWorker() = default;

// Workers that track no progress keep this null default, so callers must check for null before
// use.
ModuleUpdateProgress* BaseModuleUpdateWorker::progress()
{
    return nullptr;
}

std::string BaseModuleUpdateWorker::errorText() const
{
    return std::string();
}
