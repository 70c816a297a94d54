// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "FakeSystemResumeNotifier.h"

void FakeSystemResumeNotifier::resume()
{
    emit resumed();
}
