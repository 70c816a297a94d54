// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/ResponseImpl.h"

namespace WBA
{

ResponseImpl::ResponseImpl(CefRefPtr<CefResponse> response)
    : m_response(std::move(response))
{
}

void ResponseImpl::SetStatus(std::int32_t status)
{
    // Status and MIME type go straight to the engine response with no check, so a status of 0 or
    // below is passed as given.
    m_response->SetStatus(status);
}

void ResponseImpl::SetMimeType(const std::wstring& mimeType)
{
    m_response->SetMimeType(mimeType);
}

} // namespace WBA
