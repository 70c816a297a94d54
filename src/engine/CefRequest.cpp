// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "engine/CefRequest.h"

CefRefPtr<CefRequest> CefRequest::Create()
{
    return new CefRequest();
}

CefString CefRequest::GetURL() const
{
    return m_url;
}

void CefRequest::SetURL(const CefString& url)
{
    m_url = url;
}

CefString CefRequest::GetMethod() const
{
    return m_method;
}

void CefRequest::SetMethod(const CefString& method)
{
    m_method = method;
}

// Answers the shared body object, so changes to it change this request.
CefRefPtr<CefPostData> CefRequest::GetPostData() const
{
    return m_postData;
}

void CefRequest::SetPostData(CefRefPtr<CefPostData> postData)
{
    // A null body removes it, and GetPostData then answers null.
    m_postData = std::move(postData);
}

void CefRequest::GetHeaderMap(HeaderMap& headers) const
{
    // Overwrites the caller's map with a copy. The multimap keeps repeated header names.
    headers = m_headers;
}

void CefRequest::SetHeaderMap(const HeaderMap& headers)
{
    m_headers = headers;
}
