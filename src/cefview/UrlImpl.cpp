// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "cefview/UrlImpl.h"

#include "engine/CefEngineApi.h"

namespace WBA
{

UrlImpl::UrlImpl(const std::wstring& text)
{
    // Empty text is never parsed, so the parts stay empty and m_parsed keeps the value it had
    // before the constructor body.
    if (!text.empty()) {
        m_parsed = CefParseURL(text, m_parts);
    }
}

bool UrlImpl::IsValid()
{
    return m_parsed;
}

// Each setter changes only its part and not the stored spec, so GetSpec reflects the change only
// when a host is set.
void UrlImpl::SetScheme(const std::wstring& scheme)
{
    m_parts.scheme = scheme;
}

std::wstring UrlImpl::GetScheme()
{
    return m_parts.scheme;
}

void UrlImpl::SetHost(const std::wstring& host)
{
    m_parts.host = host;
}

std::wstring UrlImpl::GetHost()
{
    return m_parts.host;
}

void UrlImpl::SetPath(const std::wstring& path)
{
    m_parts.path = path;
}

std::wstring UrlImpl::GetPath()
{
    return m_parts.path;
}

void UrlImpl::SetQuery(const std::wstring& query)
{
    m_parts.query = query;
}

std::wstring UrlImpl::GetQuery()
{
    return m_parts.query;
}

std::wstring UrlImpl::GetSpec()
{
    // Without a host, the spec as parsed is returned and any setter changes are ignored.
    if (m_parts.host.empty()) {
        return m_parts.spec;
    }
    CefURLParts parts = m_parts;
    // The spec is cleared so the URL is built from the edited parts rather than the old whole-URL
    // text; the build result is not checked, so a failed build gives an empty string.
    parts.spec.clear();
    CefString composed;
    CefCreateURL(parts, composed);
    return composed;
}

} // namespace WBA
