// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A stand-in for the universal-app library whose export yields no features object.
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"

WinUniversalAppFeatures* features()
{
    return nullptr;
}
