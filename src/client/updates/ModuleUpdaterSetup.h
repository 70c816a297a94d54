// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include "client/updates/BaseUpdateTargetModuleDetails.h"
#include "client/updates/ModuleManager.h"
#include "client/updates/ModuleUpdateManagerCustomizer.h"
#include "client/updates/ModuleUpdateManagerSerializer.h"

/**
 * What a module brings when it is registered with the updates manager: its pipeline's customizer,
 * a serializer (none for the default over the managers store), the module and its details.
 */
struct ModuleUpdaterSetup
{
    std::unique_ptr<ModuleUpdateManagerCustomizer> customizer;
    std::unique_ptr<ModuleUpdateManagerSerializer> serializer;
    std::shared_ptr<ModuleManager> moduleManager;
    std::unique_ptr<BaseUpdateTargetModuleDetails> targetDetails;
};
