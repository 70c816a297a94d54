// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/UpdateAppAdminTask.h"

#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationValues.h"

bool UpdateAppAdminTask::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    if (!serializeBoolValue(stream, "createProcessAfterUpdate", createProcessAfterUpdate)
        || !serializeChildRecord(stream, "createProcess", createProcess, flags)) {
        return false;
    }
    const bool restartHandled = serializeBoolValue(stream, "restartServerAfterUpdate", restartServerAfterUpdate);
    // Older senders leave the flag out; reading without it keeps the default.
    return restartHandled || stream.reader() != nullptr;
}
