// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <string>

#include "wba/Response.h"

/** The status and MIME type a host's resource handler gives for one request. */
class kesWbaResponseImpl : public WBA::Response
{
public:
    void SetStatus(std::int32_t status) override;
    void SetMimeType(const std::wstring& mimeType) override;

    std::int32_t status() const;
    std::wstring mimeType() const;

private:
    std::int32_t m_status = 0;
    std::wstring m_mimeType;
};
