// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "webcontrol/WinInetUrl.h"

#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>

namespace
{
// One row per recognised scheme: the text to match, the enum value reported, and the port assumed
// when the URL gives none. The file row's 0 equals INTERNET_INVALID_PORT_NUMBER.
struct KnownScheme
{
    std::wstring_view name;
    INTERNET_SCHEME scheme;
    INTERNET_PORT defaultPort;
};

constexpr KnownScheme kKnownSchemes[] = {
    {L"ftp", INTERNET_SCHEME_FTP, 21},
    {L"http", INTERNET_SCHEME_HTTP, 80},
    {L"https", INTERNET_SCHEME_HTTPS, 443},
    {L"file", INTERNET_SCHEME_FILE, 0},
};

// Characters are compared after towlower, so "HTTP" matches "http". Strings of different length
// never match.
bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    return true;
}

const KnownScheme* findScheme(std::wstring_view name)
{
    for (const auto& known : kKnownSchemes) {
        if (equalsIgnoringCase(known.name, name)) {
            return &known;
        }
    }
    return nullptr;
}

// Lets InternetCreateUrlW derive a scheme's text from nScheme; an enum value without a row gives
// null.
const KnownScheme* findScheme(INTERNET_SCHEME scheme)
{
    for (const auto& known : kKnownSchemes) {
        if (known.scheme == scheme) {
            return &known;
        }
    }
    return nullptr;
}

bool isAsciiLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isSchemeCharacter(wchar_t c)
{
    // Beyond letters and digits only + - . _ are allowed. The caller separately requires a letter
    // first.
    return isAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.' || c == L'_';
}

/** Hands one part to the caller as the components ask: copied, pointed to, or skipped. */
bool storePart(std::wstring_view text, std::wstring_view part, LPWSTR& buffer, DWORD& length)
{
    // A null buffer with length 0 skips the part. A null buffer with a non-zero length gets a
    // pointer; an empty part points at the text's end so the pointer stays inside it. A buffer
    // gets a copy and terminator. Example: host "a.b" with length 3 fails and sets length to 4;
    // with length 4 it is copied and length becomes 3.
    if (!buffer) {
        if (length != 0) {
            // Points into the caller's URL text, which outlives the call.
            buffer = const_cast<LPWSTR>(part.empty() ? text.data() + text.size() : part.data());
            length = static_cast<DWORD>(part.size());
        }
        return true;
    }
    if (length <= part.size()) {
        length = static_cast<DWORD>(part.size() + 1);
        return false;
    }
    if (!part.empty()) {
        std::memcpy(buffer, part.data(), part.size() * sizeof(wchar_t));
    }
    buffer[part.size()] = 0;
    length = static_cast<DWORD>(part.size());
    return true;
}

bool parsePort(std::wstring_view text, INTERNET_PORT& port)
{
    // The five-digit limit keeps the sum far from overflow before the 0xFFFF check. "65536" is
    // rejected there, and an empty port as in "h:" is rejected here.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    std::uint32_t value = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    if (value > 0xFFFF) {
        return false;
    }
    port = static_cast<INTERNET_PORT>(value);
    return true;
}

/** The text of a part given to InternetCreateUrlW: length 0 means zero-terminated. */
std::wstring_view partOf(LPCWSTR text, DWORD length)
{
    if (!text) {
        return {};
    }
    // A part stops at its first zero even within its stated length: buffers are often larger.
    if (length == 0) {
        return std::wstring_view(text);
    }
    // Example: "abc" followed by a zero and two more characters, with length 6, gives "abc".
    DWORD used = 0;
    while (used < length && text[used] != 0) {
        ++used;
    }
    return std::wstring_view(text, used);
}
} // namespace

BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD /*flags*/, URL_COMPONENTSW* components)
{
    if (!url || !components || components->dwStructSize != sizeof(URL_COMPONENTSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring_view text = length == 0 ? std::wstring_view(url) : std::wstring_view(url, length);

    const std::size_t colon = text.find(L':');
    // The scheme needs a colon and must start with a letter. "C:\x" passes with the unknown scheme
    // "C" and the path "\x".
    if (colon == std::wstring_view::npos || colon == 0 || !isAsciiLetter(text[0])) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return 0;
    }
    const std::wstring_view scheme = text.substr(0, colon);
    for (const wchar_t c : scheme) {
        if (!isSchemeCharacter(c)) {
            SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
            return 0;
        }
    }
    const KnownScheme* known = findScheme(scheme);

    std::wstring_view rest = text.substr(colon + 1);
    std::wstring_view user;
    std::wstring_view password;
    std::wstring_view host;
    // Known schemes start from their default port; unknown ones start from
    // INTERNET_INVALID_PORT_NUMBER unless the URL names a port.
    INTERNET_PORT port = known ? known->defaultPort : INTERNET_INVALID_PORT_NUMBER;
    // An authority exists only after "//". In "mailto:a@b" everything after the colon is path.
    if (rest.substr(0, 2) == L"//") {
        rest.remove_prefix(2);
        const std::size_t authorityEnd = rest.find_first_of(L"/?#");
        std::wstring_view authority = rest.substr(0, authorityEnd);
        rest = authorityEnd == std::wstring_view::npos ? std::wstring_view() : rest.substr(authorityEnd);
        const std::size_t at = authority.rfind(L'@');
        if (at != std::wstring_view::npos) {
            const std::wstring_view credentials = authority.substr(0, at);
            const std::size_t separator = credentials.find(L':');
            user = credentials.substr(0, separator);
            if (separator != std::wstring_view::npos) {
                password = credentials.substr(separator + 1);
            }
            authority.remove_prefix(at + 1);
        }
        // With "[::1]:80" the last colon has no ']' after it, so the port is 80. With "[::1]" the
        // last colon sits before ']', so no port is parsed.
        const std::size_t portSeparator = authority.rfind(L':');
        // A bracketed IPv6 address holds colons of its own.
        if (portSeparator != std::wstring_view::npos
            && authority.find(L']', portSeparator) == std::wstring_view::npos) {
            if (!parsePort(authority.substr(portSeparator + 1), port)) {
                SetLastError(ERROR_INTERNET_INVALID_URL);
                return 0;
            }
            authority = authority.substr(0, portSeparator);
        }
        host = authority;
        if (host.empty() && known && known->scheme != INTERNET_SCHEME_FILE) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return 0;
        }
    }
    const std::size_t extraStart = rest.find_first_of(L"?#");
    const std::wstring_view path = rest.substr(0, extraStart);
    const std::wstring_view extra
        = extraStart == std::wstring_view::npos ? std::wstring_view() : rest.substr(extraStart);

    // result takes the stored pointers and lengths. needed keeps the caller's values except for
    // parts that did not fit. Every part is tried even after a failure, so each too-small part
    // reports its size in one call.
    URL_COMPONENTSW result = *components;
    URL_COMPONENTSW needed = *components;
    bool fits = true;
    const auto store = [&](std::wstring_view part, LPWSTR& buffer, DWORD& length, DWORD& neededLength) {
        if (!storePart(text, part, buffer, length)) {
            neededLength = length;
            fits = false;
        }
    };
    store(scheme, result.lpszScheme, result.dwSchemeLength, needed.dwSchemeLength);
    store(host, result.lpszHostName, result.dwHostNameLength, needed.dwHostNameLength);
    store(user, result.lpszUserName, result.dwUserNameLength, needed.dwUserNameLength);
    store(password, result.lpszPassword, result.dwPasswordLength, needed.dwPasswordLength);
    store(path, result.lpszUrlPath, result.dwUrlPathLength, needed.dwUrlPathLength);
    store(extra, result.lpszExtraInfo, result.dwExtraInfoLength, needed.dwExtraInfoLength);
    if (!fits) {
        // Only the parts that did not fit tell the sizes they need, so that a retry with those
        // buffers enlarged succeeds; the texts may be partly written.
        *components = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    result.nScheme = known ? known->scheme : INTERNET_SCHEME_UNKNOWN;
    result.nPort = port;
    *components = result;
    SetLastError(ERROR_SUCCESS);
    return 1;
}

BOOL InternetCreateUrlW(const URL_COMPONENTSW* components, DWORD /*flags*/, LPWSTR url, DWORD* length)
{
    if (!components || !length || components->dwStructSize != sizeof(URL_COMPONENTSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Scheme text wins over nScheme, which is consulted only when the text is empty.
    std::wstring scheme(partOf(components->lpszScheme, components->dwSchemeLength));
    if (scheme.empty()) {
        const KnownScheme* known = findScheme(components->nScheme);
        if (!known) {
            SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
            return 0;
        }
        scheme = std::wstring(known->name);
    }
    const std::wstring_view host = partOf(components->lpszHostName, components->dwHostNameLength);
    const std::wstring_view user = partOf(components->lpszUserName, components->dwUserNameLength);
    const std::wstring_view password = partOf(components->lpszPassword, components->dwPasswordLength);
    const std::wstring_view path = partOf(components->lpszUrlPath, components->dwUrlPathLength);
    const std::wstring_view extra = partOf(components->lpszExtraInfo, components->dwExtraInfoLength);

    std::wstring text = scheme + L":";
    if (!host.empty()) {
        text += L"//";
        if (!user.empty()) {
            text += user;
            if (!password.empty()) {
                text += L":";
                text += password;
            }
            text += L"@";
        }
        text += host;
        // Looked up by text, case-insensitively, so "HTTPS" with port 443 also omits the port.
        const KnownScheme* known = findScheme(scheme);
        const INTERNET_PORT defaultPort = known ? known->defaultPort : INTERNET_INVALID_PORT_NUMBER;
        if (components->nPort != INTERNET_INVALID_PORT_NUMBER && components->nPort != defaultPort) {
            text += L":" + std::to_wstring(components->nPort);
        }
        if (!path.empty() && path.front() != L'/') {
            text += L"/";
        }
    }
    text += path;
    text += extra;

    // The buffer must hold the text plus its terminator, so a size equal to the text length is too
    // small. A null url only asks for the size.
    if (!url || *length <= text.size()) {
        *length = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(url, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    *length = static_cast<DWORD>(text.size());
    SetLastError(ERROR_SUCCESS);
    return 1;
}
