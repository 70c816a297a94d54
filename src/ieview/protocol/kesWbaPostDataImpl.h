// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <vector>

#include "wba/PostData.h"

/** A request body as one byte array; made by the entry or by a request's protocol object. */
class kesWbaPostDataImpl : public WBA::PostData
{
public:
    void SetBytes(const void* bytes, std::size_t size) override;
    std::size_t GetBytesCount() override;
    std::size_t GetBytes(std::size_t size, void* buffer) override;

private:
    std::vector<std::uint8_t> m_bytes;
};
