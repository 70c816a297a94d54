// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

#include "kescl/admintasks/AdminTask.h"
#include "kescl/admintasks/CreateProcessAdminTaskResult.h"
#include "kescl/serialization/kesSerializable.h"

/** The task service's answer to one task, sent on the connection the task came from. */
class AdminTaskResult : public kesSerializable
{
public:
    static constexpr const char* kErrorNotAvailable = "not_available";
    static constexpr const char* kErrorSignatureCheckFailure = "signature_check_failure";
    static constexpr const char* kErrorUnknown = "unknown";
    static constexpr const char* kErrorNotImplemented = "not_implemented";

    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    AdminTaskType type = AdminTaskType::CreateProcess;
    std::uint32_t id = 0;
    /** Empty on success, else one of the error words above. */
    std::string error;
    CreateProcessAdminTaskResult createProcess;
};
