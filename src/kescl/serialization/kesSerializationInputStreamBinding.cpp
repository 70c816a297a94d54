// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesSerializationInputStreamBinding.h"

// Keeps the pointer without owning it; null is accepted and leaves the reader unbound, and the
// result is always true.
bool kesSerializationInputStreamBinding::bind(std::istream* stream)
{
    m_stream = stream;
    return true;
}

std::istream* kesSerializationInputStreamBinding::boundStream() const
{
    return m_stream;
}
