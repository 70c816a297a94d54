// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

/** The name and version of the module an updater core serves, UTF-8. */
class BaseUpdateTargetModuleDetails
{
public:
    BaseUpdateTargetModuleDetails() = default;
    BaseUpdateTargetModuleDetails(const BaseUpdateTargetModuleDetails&) = delete;
    BaseUpdateTargetModuleDetails& operator=(const BaseUpdateTargetModuleDetails&) = delete;
    virtual ~BaseUpdateTargetModuleDetails() = default;

    virtual std::string name() const = 0;
    virtual std::string version() const = 0;
};
