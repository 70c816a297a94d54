// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>

#include "engine/CefBase.h"
#include "engine/CefRefPtr.h"
#include "engine/CefTypes.h"

/** What a resource handler answers: status, MIME type and headers. */
class CEF_EXPORT CefResponse : public virtual CefBase
{
public:
    using HeaderMap = std::multimap<CefString, CefString>;

    /** A new response with status 0 and no MIME type. */
    static CefRefPtr<CefResponse> Create();

    int GetStatus() const;
    void SetStatus(int status);
    CefString GetStatusText() const;
    void SetStatusText(const CefString& statusText);
    CefString GetMimeType() const;
    void SetMimeType(const CefString& mimeType);
    void GetHeaderMap(HeaderMap& headers) const;
    void SetHeaderMap(const HeaderMap& headers);

private:
    CefResponse() = default;

    int m_status = 0;
    CefString m_statusText;
    CefString m_mimeType;
    HeaderMap m_headers;
};
