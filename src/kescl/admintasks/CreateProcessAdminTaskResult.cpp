// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/CreateProcessAdminTaskResult.h"

#include "kescl/serialization/kesSerializationValues.h"

bool CreateProcessAdminTaskResult::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    return serializeIntValue(stream, "exitCode", exitCode);
}
