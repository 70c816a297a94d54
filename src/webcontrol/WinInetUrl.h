// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComTypes.h"

using INTERNET_PORT = std::uint16_t;

enum INTERNET_SCHEME : std::int32_t
{
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_DEFAULT = 0,
    INTERNET_SCHEME_FTP = 1,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
    INTERNET_SCHEME_FILE = 5,
};

constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;

/**
 * The parts of a URL. For each text part: a buffer and its size in characters (the terminator
 * included) to copy into; a null buffer with a non-zero length to get a pointer into the URL; both
 * zero to skip the part. On return each length is the part's length without terminator.
 */
struct URL_COMPONENTSW
{
    DWORD dwStructSize;
    LPWSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPWSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPWSTR lpszUserName;
    DWORD dwUserNameLength;
    LPWSTR lpszPassword;
    DWORD dwPasswordLength;
    LPWSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPWSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
};

/**
 * Splits url (length characters, or up to its terminator when length is 0) into components. The
 * extra information is "?" + query and "#" + fragment. False with GetLastError on failure: an
 * unrecognised scheme, an invalid URL, a too small buffer (ERROR_INSUFFICIENT_BUFFER) or bad
 * arguments. Flags are not interpreted: parts are returned as they stand in the text.
 */
WEBCONTROL_EXPORT BOOL InternetCrackUrlW(LPCWSTR url, DWORD length, DWORD flags, URL_COMPONENTSW* components);

/**
 * Composes a URL from components into url, whose size in characters is *length. On success *length
 * is the URL's length without terminator; with ERROR_INSUFFICIENT_BUFFER it is the size in bytes
 * needed, the terminator included, and nothing is written.
 */
WEBCONTROL_EXPORT BOOL InternetCreateUrlW(const URL_COMPONENTSW* components, DWORD flags, LPWSTR url, DWORD* length);
