// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A stand-in for the universal-app library whose features object initialises.
#include "client/FakeUwpFeatures.h"
#include "kescl/notifications/WinUniversalAppFeaturesEntry.h"

WinUniversalAppFeatures* features()
{
    return fakeUwpFeatures(true);
}
