// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>

#include "engine/CefBase.h"
#include "engine/CefPostData.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/** A request: URL, method, headers and body. Used by one thread at a time. */
class CEF_EXPORT CefRequest : public virtual CefBase
{
public:
    using HeaderMap = std::multimap<CefString, CefString>;

    /** A new GET request without URL, headers or body. */
    static CefRefPtr<CefRequest> Create();

    CefString GetURL() const;
    void SetURL(const CefString& url);
    CefString GetMethod() const;
    void SetMethod(const CefString& method);
    /** Null when the request has no body. */
    CefRefPtr<CefPostData> GetPostData() const;
    void SetPostData(CefRefPtr<CefPostData> postData);
    void GetHeaderMap(HeaderMap& headers) const;
    void SetHeaderMap(const HeaderMap& headers);

private:
    CefRequest() = default;

    CefString m_url;
    CefString m_method = L"GET";
    CefRefPtr<CefPostData> m_postData;
    HeaderMap m_headers;
};
