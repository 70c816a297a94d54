// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "taskwarden/linux/ProcessPriority.h"

#include <sys/resource.h>

bool setNormalProcessPriority()
{
    return ::setpriority(PRIO_PROCESS, 0, 0) == 0;
}
