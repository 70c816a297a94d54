// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "client/updates/BaseModuleUpdateInfo.h"

#include <cmath>

#include "kescl/serialization/kesSerializationInputStream.h"
#include "kescl/serialization/kesSerializationIoStream.h"
#include "kescl/serialization/kesSerializationOutputStream.h"

namespace
{
const std::string kVersionKey = "version";
}

bool BaseModuleUpdateInfo::serialize(kesSerializationIoStream& stream, unsigned int /*flags*/)
{
    if (kesSerializationOutputStream* writer = stream.writer()) {
        return writer->writeString(kVersionKey, m_version);
    }
    kesSerializationInputStream* reader = stream.reader();
    if (!reader) {
        return false;
    }
    if (reader->readString(kVersionKey, m_version)) {
        return true;
    }
    double number = 0;
    if (!reader->readDouble(kVersionKey, number)) {
        return false;
    }
    // A number outside the 64-bit range (or not a number at all) cannot be converted without
    // undefined behaviour; such a "version" is refused like a missing one.
    const double truncated = std::trunc(number);
    if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        return false;
    }
    m_version = std::to_string(static_cast<long long>(truncated));
    return true;
}

const std::string& BaseModuleUpdateInfo::version() const
{
    return m_version;
}

void BaseModuleUpdateInfo::setVersion(const std::string& version)
{
    m_version = version;
}
