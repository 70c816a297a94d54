// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/protocol/kesWbaUrlImpl.h"

#include <algorithm>

namespace
{
// Capacity in wide characters of each part buffer. It is also the length each part states to
// InternetCrackUrlW; the buffers hold one more character for the terminating zero.
constexpr DWORD kPartLength = 10000;
// Capacity of the composed URL in GetSpec. A URL that does not fit makes InternetCreateUrlW fail,
// and GetSpec then returns an empty text.
constexpr DWORD kSpecLength = 10000;
} // namespace

// Each Part ties its buffer to the matching pointer and length fields of m_components. Parsing,
// the setters and GetSpec all work through those fields.
kesWbaUrlImpl::kesWbaUrlImpl(const std::wstring& text)
    : m_scheme {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszScheme, &m_components.dwSchemeLength}
    , m_host {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszHostName, &m_components.dwHostNameLength}
    , m_user {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszUserName, &m_components.dwUserNameLength}
    , m_password {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszPassword, &m_components.dwPasswordLength}
    , m_path {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszUrlPath, &m_components.dwUrlPathLength}
    , m_extra {std::vector<wchar_t>(kPartLength + 1), &m_components.lpszExtraInfo, &m_components.dwExtraInfoLength}
{
    m_components.dwStructSize = sizeof(URL_COMPONENTSW);
    // A non-null pointer with a non-zero length asks InternetCrackUrlW to copy each part into its
    // buffer, rather than to point into the text.
    for (Part* part : {&m_scheme, &m_host, &m_user, &m_password, &m_path, &m_extra}) {
        *part->pointer = part->buffer.data();
        *part->length = kPartLength;
    }
    // An empty text is invalid without a call. A URL length of 0 lets WinINet read the text up to
    // its terminating zero.
    m_valid = !text.empty() && InternetCrackUrlW(text.c_str(), 0, 0, &m_components);
    if (!m_valid) {
        // A failed parse may have written parts of the text or sizes beyond the buffers.
        for (Part* part : {&m_scheme, &m_host, &m_user, &m_password, &m_path, &m_extra}) {
            // Zeroing every buffer makes each part read back as empty, because textOf stops at the
            // first zero.
            std::fill(part->buffer.begin(), part->buffer.end(), 0);
            *part->pointer = part->buffer.data();
            *part->length = kPartLength;
        }
    }
}

bool kesWbaUrlImpl::IsValid()
{
    return m_valid;
}

void kesWbaUrlImpl::SetScheme(const std::wstring& scheme)
{
    setText(m_scheme, scheme);
}

std::wstring kesWbaUrlImpl::GetScheme()
{
    return textOf(m_scheme);
}

void kesWbaUrlImpl::SetHost(const std::wstring& host)
{
    setText(m_host, host);
}

std::wstring kesWbaUrlImpl::GetHost()
{
    return textOf(m_host);
}

void kesWbaUrlImpl::SetPath(const std::wstring& path)
{
    setText(m_path, path);
}

std::wstring kesWbaUrlImpl::GetPath()
{
    return textOf(m_path);
}

void kesWbaUrlImpl::SetQuery(const std::wstring& query)
{
    // Example: "a=1" is stored as "?a=1", "?a=1" is stored as given, and an empty query clears the
    // extra information.
    if (query.empty() || query.front() == L'?') {
        setText(m_extra, query);
    } else {
        setText(m_extra, L"?" + query);
    }
}

std::wstring kesWbaUrlImpl::GetQuery()
{
    std::wstring extra = textOf(m_extra);
    // Only one leading "?" is removed. Extra information "?a=1#top" is returned as "a=1#top".
    if (!extra.empty() && extra.front() == L'?') {
        extra.erase(0, 1);
    }
    return extra;
}

std::wstring kesWbaUrlImpl::GetSpec()
{
    std::vector<wchar_t> spec(kSpecLength + 1);
    DWORD length = kSpecLength;
    // On input, length is the buffer's capacity. On success, it is the count of characters
    // written, without the terminating zero.
    if (!InternetCreateUrlW(&m_components, 0, spec.data(), &length)) {
        return std::wstring();
    }
    return std::wstring(spec.data(), length);
}

std::wstring kesWbaUrlImpl::textOf(const Part& part)
{
    // A part that never parsed holds zeros within its stated length.
    const wchar_t* text = *part.pointer;
    const DWORD stated = *part.length;
    DWORD used = 0;
    // The scan ends at the first zero or at the stated length, whichever comes first.
    while (used < stated && text[used] != 0) {
        ++used;
    }
    return std::wstring(text, used);
}

void kesWbaUrlImpl::setText(Part& part, const std::wstring& text)
{
    // Compares with the stated length, not the buffer's size. After setText("ab") the length is 2,
    // so a later "abc" (3 > 2) reallocates a buffer of 4, even though the old buffer holds 10001.
    if (text.size() > *part.length) {
        part.buffer.assign(text.size() + 1, 0);
        *part.pointer = part.buffer.data();
    }
    std::copy(text.begin(), text.end(), *part.pointer);
    (*part.pointer)[text.size()] = 0;
    *part.length = static_cast<DWORD>(text.size());
}
