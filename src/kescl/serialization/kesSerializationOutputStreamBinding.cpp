// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "kescl/serialization/kesSerializationOutputStreamBinding.h"

// Binding again clears the flushed mark, so the next flush writes to the new stream.
bool kesSerializationOutputStreamBinding::bind(std::ostream* stream)
{
    m_stream = stream;
    m_flushed = false;
    return true;
}

// Only records that writing happened; the derived flush writes its text before calling this.
bool kesSerializationOutputStreamBinding::flush()
{
    m_flushed = true;
    return true;
}

std::ostream* kesSerializationOutputStreamBinding::boundStream() const
{
    return m_stream;
}

bool kesSerializationOutputStreamBinding::isFlushed() const
{
    return m_flushed;
}
