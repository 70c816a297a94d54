// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IClassFactory.h"

// The process's internet session: namespace handlers for schemes, and the options every request of
// the process uses (user agent, proxy).

constexpr IID IID_IInternetSession = {0x79EAC9E7, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

constexpr DWORD URLMON_OPTION_USERAGENT = 0x10000001;
constexpr DWORD INTERNET_OPTION_PROXY = 38;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

/** A proxy instruction; the texts are 8-bit ("host:port" for the proxy). */
struct INTERNET_PROXY_INFO
{
    DWORD dwAccessType;
    const char* lpszProxy;
    const char* lpszProxyBypass;
};

/** Registration of protocol handlers with the process's session. */
struct IInternetSession : IUnknown
{
    /** Every later request of scheme goes to objects that factory makes (patterns are not used). */
    virtual HRESULT RegisterNameSpace(IClassFactory* factory, REFCLSID clsid, LPCWSTR scheme, ULONG patternCount,
        const LPCWSTR* patterns, DWORD reserved)
        = 0;
    /** Drops the registration of factory for scheme. */
    virtual HRESULT UnregisterNameSpace(IClassFactory* factory, LPCWSTR scheme) = 0;

protected:
    ~IInternetSession() = default;
};

/** The process's session with a new reference; mode and reserved must be 0. */
WEBCONTROL_EXPORT HRESULT CoInternetGetSession(DWORD mode, IInternetSession** session, DWORD reserved);

/**
 * URLMON_OPTION_USERAGENT: the user agent as 8-bit text with a terminator into buffer, *length its
 * size; E_OUTOFMEMORY with the size needed when the buffer is too small. Other options: E_INVALIDARG.
 */
WEBCONTROL_EXPORT HRESULT UrlMkGetSessionOption(
    DWORD option, LPVOID buffer, DWORD bufferLength, DWORD* length, DWORD reserved);

/**
 * URLMON_OPTION_USERAGENT: buffer holds length bytes of 8-bit text. INTERNET_OPTION_PROXY: buffer is
 * an INTERNET_PROXY_INFO of length bytes. Other options: E_INVALIDARG.
 */
WEBCONTROL_EXPORT HRESULT UrlMkSetSessionOption(DWORD option, LPVOID buffer, DWORD length, DWORD reserved);
