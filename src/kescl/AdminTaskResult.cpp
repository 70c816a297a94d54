// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/AdminTaskResult.h"

#include "kescl/kesSerializationValues.h"

// The fields are handled in the order type, id, error, createProcess. The && chain stops at the
// first field that fails, and later fields are not processed.
bool AdminTaskResult::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    return serializeEnumValue(stream, "type", type, adminTaskTypeNames) && serializeUIntValue(stream, "id", id)
        && serializeStringValue(stream, "error", error)
        && serializeChildRecord(stream, "createProcess", createProcess, flags);
}
