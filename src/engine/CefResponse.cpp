// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefResponse.h"

CefRefPtr<CefResponse> CefResponse::Create()
{
    return new CefResponse();
}

int CefResponse::GetStatus() const
{
    return m_status;
}

void CefResponse::SetStatus(int status)
{
    // Stored as given, with no range check; 0 until set.
    m_status = status;
}

CefString CefResponse::GetStatusText() const
{
    return m_statusText;
}

void CefResponse::SetStatusText(const CefString& statusText)
{
    m_statusText = statusText;
}

CefString CefResponse::GetMimeType() const
{
    return m_mimeType;
}

void CefResponse::SetMimeType(const CefString& mimeType)
{
    m_mimeType = mimeType;
}

void CefResponse::GetHeaderMap(HeaderMap& headers) const
{
    // Overwrites the caller's map with a copy, repeated names included.
    headers = m_headers;
}

void CefResponse::SetHeaderMap(const HeaderMap& headers)
{
    // Replaces every header at once; there is no merge.
    m_headers = headers;
}
