// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/ModuleUpdateDataChecker.h"

bool ModuleUpdateDataChecker::check()
{
    return true;
}
