// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <memory>

#include <QtGlobal>

class BaseModuleUpdateChecker;
class ModuleUpdateDataInstaller;
class ModuleUpdateDataRetriever;

/**
 * What an update manager and its serializer exchange. Saving shares the manager's own workers with
 * the serializer; restoring hands the workers that the serializer made to the manager, and a
 * snapshot that is dropped instead takes them with it.
 */
struct ModuleUpdateManagerSnapshot
{
    qint32 stage = 0;
    qint32 state = 0;
    qint32 initiator = 0;
    qint32 initiatorId = 0;
    std::shared_ptr<BaseModuleUpdateChecker> checker;
    std::shared_ptr<ModuleUpdateDataRetriever> retriever;
    std::shared_ptr<ModuleUpdateDataInstaller> installer;
};
