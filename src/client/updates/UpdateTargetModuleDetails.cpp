// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/UpdateTargetModuleDetails.h"

// Both texts are moved in; the accessors below return copies that outlive the object.
UpdateTargetModuleDetails::UpdateTargetModuleDetails(std::string name, std::string version)
    : m_name(std::move(name))
    , m_version(std::move(version))
{
}

std::string UpdateTargetModuleDetails::name() const
{
    return m_name;
}

std::string UpdateTargetModuleDetails::version() const
{
    return m_version;
}
