// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/serialization/kesSerializable.h"

/**
 * The update information of a module: at least the offered version (UTF-8). Held by a checker;
 * the update-check reply and the local UI descriptor derive from it.
 */
class BaseModuleUpdateInfo : public kesSerializable
{
public:
    /** Reads "version" as a text or, failing that, as a number truncated to a whole decimal. */
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    const std::string& version() const;
    void setVersion(const std::string& version);

private:
    std::string m_version;
};
