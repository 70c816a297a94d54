// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/CreateProcessAdminTaskResult.h"

#include "kescl/kesSerializationValues.h"

bool CreateProcessAdminTaskResult::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    return serializeIntValue(stream, "exitCode", exitCode);
}
