// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "support/FakeSystemResumeNotifier.h"

void FakeSystemResumeNotifier::resume()
{
    emit resumed();
}
