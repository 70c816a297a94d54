// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "kescl/serialization/kesSerializable.h"

/** One file of a local UI copy as its descriptor lists it: its hash and its path within the copy (UTF-8). */
class Html5UiUpdateFileInfo : public kesSerializable
{
public:
    /** "hash" then "name", both strings. */
    bool serialize(kesSerializationIoStream& stream, unsigned int flags) override;

    const std::string& hash() const;
    void setHash(const std::string& hash);
    const std::string& name() const;
    void setName(const std::string& name);

private:
    std::string m_hash;
    std::string m_name;
};
