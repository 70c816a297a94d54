// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"
#include "uwpbridge/WinUniversalAppFeaturesLib.h"

WinUniversalAppFeatures* features()
{
    // Made on the first call, safely against concurrent callers; gone when the library unloads.
    static WinUniversalAppFeaturesLib instance;
    return &instance;
}
