// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include <QtGlobal>

#include "kescl/data/qt/TOperationProgress.h"

using ModuleUpdateProgress = TOperationProgress<quint64>;

/**
 * Base of the worker that carries out one stage of a module's update pipeline. Owned by the update
 * manager, which may share it with a reader on another thread for as long as that reader needs it.
 */
class BaseModuleUpdateWorker
{
public:
    BaseModuleUpdateWorker() = default;
    BaseModuleUpdateWorker(const BaseModuleUpdateWorker&) = delete;
    BaseModuleUpdateWorker& operator=(const BaseModuleUpdateWorker&) = delete;
    virtual ~BaseModuleUpdateWorker();

    /** The progress of the running work, owned by the worker; none by default. */
    virtual ModuleUpdateProgress* progress();
    /** Why the last work failed, UTF-8; empty by default. */
    virtual std::string errorText() const;
};
