// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstddef>

namespace WBA
{

/** A request body, handled as one byte block. */
class PostData
{
public:
    virtual ~PostData() = default;
    /** The body becomes exactly these bytes. */
    virtual void SetBytes(const void* bytes, std::size_t size) = 0;
    /** Size of the first element when it is a byte block, else 0. */
    virtual std::size_t GetBytesCount() = 0;
    /** Copies up to size bytes of the first block into buffer; returns the count copied. */
    virtual std::size_t GetBytes(std::size_t size, void* buffer) = 0;
};

} // namespace WBA
