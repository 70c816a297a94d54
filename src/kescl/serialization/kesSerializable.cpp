// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesSerializable.h"

bool kesSerializable::serialize(kesSerializationIoStream& /*stream*/, unsigned int /*flags*/)
{
    return false;
}

bool kesSerializable::flag() const
{
    return m_flag;
}

void kesSerializable::setFlag(bool flag)
{
    m_flag = flag;
}
