// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/installer/linux/EngineFileSync.h"

std::string engineInstallerSelfPath()
{
    // The running file itself, even when it was started through a link or a relative path.
    return "/proc/self/exe";
}
