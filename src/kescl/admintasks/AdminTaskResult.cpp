// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTaskResult.h"

#include "kescl/serialization/kesSerializationValues.h"

bool AdminTaskResult::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    // The type names come from adminTaskTypeNames, shared with AdminTask. The id goes through
    // serializeUIntValue, not the decimal-only reader the task uses. The && chain stops at the
    // first field that fails.
    return serializeEnumValue(stream, "type", type, adminTaskTypeNames) && serializeUIntValue(stream, "id", id)
        && serializeStringValue(stream, "error", error)
        && serializeChildRecord(stream, "createProcess", createProcess, flags);
}
