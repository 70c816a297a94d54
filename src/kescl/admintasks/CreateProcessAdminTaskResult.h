// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "kescl/serialization/kesSerializable.h"

/** The part of a task result about the started program. */
class CreateProcessAdminTaskResult : public kesSerializable
{
public:
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    /** The program's exit code when the task waited for it. */
    std::int32_t exitCode = 0;
};
