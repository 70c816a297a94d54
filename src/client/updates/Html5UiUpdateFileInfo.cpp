// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/Html5UiUpdateFileInfo.h"

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

namespace
{
const std::string kHashKey = "hash";
const std::string kNameKey = "name";
} // namespace

// Writes when the stream has a writer and reads otherwise, handling "hash" and then "name" in both
// directions.
bool Html5UiUpdateFileInfo::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    if (kesSerializationOutputStream* writer = stream.writer()) {
        return writer->writeString(kHashKey, m_hash) && writer->writeString(kNameKey, m_name);
    }
    kesSerializationInputStream* reader = stream.reader();
    // A stream with neither a writer nor a reader fails. A read stops at the first key it cannot
    // get, so if "name" fails, the hash has already been overwritten.
    return reader && reader->readString(kHashKey, m_hash) && reader->readString(kNameKey, m_name);
}

const std::string& Html5UiUpdateFileInfo::hash() const
{
    return m_hash;
}

void Html5UiUpdateFileInfo::setHash(const std::string& hash)
{
    m_hash = hash;
}

const std::string& Html5UiUpdateFileInfo::name() const
{
    return m_name;
}

void Html5UiUpdateFileInfo::setName(const std::string& name)
{
    m_name = name;
}
