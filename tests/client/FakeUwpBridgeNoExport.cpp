// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
// A stand-in for the universal-app library that loads but exports no features entry.
#include "kescl/events/kesSharedExport.h"

extern "C" KES_SHARED_EXPORT int fakeUwpLibraryLoaded()
{
    return 1;
}
