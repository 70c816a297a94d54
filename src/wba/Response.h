// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>
#include <string>

namespace WBA
{

/** The response a resource handler describes in GetResponseHeaders. */
class Response
{
public:
    virtual ~Response() = default;
    /** The HTTP status code. */
    virtual void SetStatus(std::int32_t status) = 0;
    /** The MIME type of the body. */
    virtual void SetMimeType(const std::wstring& mimeType) = 0;
};

} // namespace WBA
