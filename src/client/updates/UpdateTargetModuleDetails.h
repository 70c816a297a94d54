// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "client/updates/BaseUpdateTargetModuleDetails.h"

/** Module details given at construction. */
class UpdateTargetModuleDetails : public BaseUpdateTargetModuleDetails
{
public:
    UpdateTargetModuleDetails(std::string name, std::string version);

    std::string name() const override;
    std::string version() const override;

private:
    std::string m_name;
    std::string m_version;
};
