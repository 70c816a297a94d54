// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesWbaResponseImpl.h"

void kesWbaResponseImpl::SetStatus(std::int32_t status)
{
    m_status = status;
}

void kesWbaResponseImpl::SetMimeType(const std::wstring& mimeType)
{
    m_mimeType = mimeType;
}

std::int32_t kesWbaResponseImpl::status() const
{
    // The status stays 0 until SetStatus is called. An unset MIME type stays empty, so Continue
    // then reports no MIME type.
    return m_status;
}

std::wstring kesWbaResponseImpl::mimeType() const
{
    return m_mimeType;
}
