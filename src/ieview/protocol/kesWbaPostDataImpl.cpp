// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesWbaPostDataImpl.h"

#include <algorithm>
#include <cstring>

void kesWbaPostDataImpl::SetBytes(const void* bytes, std::size_t size)
{
    if (!bytes) {
        // Nothing to copy from: the body is empty rather than read from nowhere.
        m_bytes.clear();
        return;
    }
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    m_bytes.assign(first, first + size);
}

std::size_t kesWbaPostDataImpl::GetBytesCount()
{
    return m_bytes.size();
}

std::size_t kesWbaPostDataImpl::GetBytes(std::size_t size, void* buffer)
{
    if (!buffer) {
        return 0;
    }
    const std::size_t count = std::min(size, m_bytes.size());
    if (count > 0) {
        std::memcpy(buffer, m_bytes.data(), count);
    }
    return count;
}
