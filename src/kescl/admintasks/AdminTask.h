// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "kescl/admintasks/CreateProcessAdminTask.h"
#include "kescl/admintasks/UpdateAppAdminTask.h"
#include "kescl/serialization/kesSerializable.h"
#include "kescl/serialization/kesSerializationValues.h"

enum class AdminTaskType
{
    CreateProcess = 0,
    UpdateApp = 1,
};

/** Names of the task types on the wire: "create_process" and "update_app". */
extern const kesEnumValueNames adminTaskTypeNames;

/** One task that tavdesk sends to the task service: a program to start, or an update to run. */
class AdminTask : public kesSerializable
{
public:
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    AdminTaskType type = AdminTaskType::CreateProcess;
    /**
     * Copied into the result. Read as plain decimal digits only: a task whose id reads otherwise
     * is no task, so that its answer never carries a number cut out of what its sender wrote.
     */
    std::uint32_t id = 0;
    /** The sender's process id; informational only. */
    std::uint32_t clientPid = 0;
    /** The program to start, or for an update the update program. */
    CreateProcessAdminTask createProcess;
    /** Used by update tasks only. */
    UpdateAppAdminTask updateApp;
};
