// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/CreateProcessAdminTask.h"

#include "kescl/serialization/kesSerializationValues.h"

bool CreateProcessAdminTask::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    // The keys are the JSON field names, handled in the order exe, args, wait, asClientUser; the
    // chain stops at the first failure. The flags are unused.
    return serializeStringValue(stream, "exe", exe) && serializeStringValue(stream, "args", args)
        && serializeBoolValue(stream, "wait", wait) && serializeBoolValue(stream, "asClientUser", asClientUser);
}
