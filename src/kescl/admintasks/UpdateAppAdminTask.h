// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "kescl/admintasks/CreateProcessAdminTask.h"
#include "kescl/serialization/kesSerializable.h"

/** What follows a successful update program: a second program, and a restart of the task service. */
class UpdateAppAdminTask : public kesSerializable
{
public:
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    bool createProcessAfterUpdate = false;
    /** The program started after the update when createProcessAfterUpdate is set. */
    CreateProcessAdminTask createProcess;
    /** Restart the task service once no client is connected. Optional when read. */
    bool restartServerAfterUpdate = false;
};
