// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/admintasks/AdminTask.h"

// Shared by AdminTask and AdminTaskResult, so a task and its result name a type the same way.
const kesEnumValueNames adminTaskTypeNames = {
    {static_cast<int>(AdminTaskType::CreateProcess), "create_process"},
    {static_cast<int>(AdminTaskType::UpdateApp), "update_app"},
};

bool AdminTask::serialize(kesSerializationIoStream& stream, unsigned int flags)
{
    // The id goes through serializeDecimalUIntValue, while the result's id uses
    // serializeUIntValue. The fields are handled in the order type, id, clientPid, createProcess,
    // updateApp, and the chain stops at the first failure.
    return serializeEnumValue(stream, "type", type, adminTaskTypeNames) && serializeDecimalUIntValue(stream, "id", id)
        && serializeUIntValue(stream, "clientPid", clientPid)
        && serializeChildRecord(stream, "createProcess", createProcess, flags)
        && serializeChildRecord(stream, "updateApp", updateApp, flags);
}
