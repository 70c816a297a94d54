// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <QtGlobal>

/** The five stages of a module's update pipeline, in the order they run; each has its own worker. */
enum class ModuleUpdateStage : qint32
{
    checkForUpdate = 0,
    download = 1,
    checkDownloadedData = 2,
    checkInstallPrerequisites = 3,
    install = 4
};

/** How the work of the current stage stands. */
enum class ModuleUpdateState : qint32
{
    idle = 0,
    running = 1,
    failed = 2,
    succeeded = 3
};

/** The integer a manager reports for a stage or a state. */
template <typename StageOrState>
constexpr qint32 valueOf(StageOrState stageOrState)
{
    return static_cast<qint32>(stageOrState);
}
