// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/IStream.h"
#include "webcontrol/UrlMonBinding.h"

// The pluggable protocol: an object per request that the session makes through the class factory
// registered for the request's scheme, and the sink to which it reports headers, data and result.

constexpr IID IID_IInternetProtocolRoot
    = {0x79EAC9E3, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID IID_IInternetProtocol = {0x79EAC9E4, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID IID_IInternetProtocolSink
    = {0x79EAC9E5, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID IID_IInternetProtocolInfo
    = {0x79EAC9EC, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};

constexpr DWORD BSCF_FIRSTDATANOTIFICATION = 0x1;
constexpr DWORD BSCF_INTERMEDIATEDATANOTIFICATION = 0x2;
constexpr DWORD BSCF_LASTDATANOTIFICATION = 0x4;
constexpr DWORD BSCF_DATAFULLYAVAILABLE = 0x8;

constexpr ULONG BINDSTATUS_MIMETYPEAVAILABLE = 13;

/** The HRESULT of ERROR_INSUFFICIENT_BUFFER, as ParseUrl answers a short buffer. */
constexpr HRESULT kInsufficientBufferResult = static_cast<HRESULT>(0x8007007Au);

enum PARSEACTION : DWORD
{
    PARSE_CANONICALIZE = 1,
    PARSE_FRIENDLY = 2,
    PARSE_SECURITY_URL = 3,
    PARSE_ROOTDOCUMENT = 4,
    PARSE_DOCUMENT = 5,
    PARSE_ANCHOR = 6,
    PARSE_ENCODE = 7,
    PARSE_DECODE = 8,
    PARSE_PATH_FROM_URL = 9,
    PARSE_URL_FROM_PATH = 10,
    PARSE_MIME = 11,
    PARSE_SERVER = 12,
    PARSE_SCHEMA = 13,
    PARSE_SITE = 14,
    PARSE_DOMAIN = 15,
    PARSE_LOCATION = 16,
    PARSE_SECURITY_DOMAIN = 17,
};

using QUERYOPTION = DWORD;

/** Data a protocol hands to Switch to be given back to its Continue on the session's thread. */
struct PROTOCOLDATA
{
    DWORD grfFlags;
    DWORD dwState;
    LPVOID pData;
    ULONG cbData;
};

/** Where a protocol reports a request's progress, data and result. */
struct IInternetProtocolSink : IUnknown
{
    /** Asks for Continue(data) on the thread of the request. */
    virtual HRESULT Switch(PROTOCOLDATA* data) = 0;
    /** A status such as BINDSTATUS_MIMETYPEAVAILABLE with its text. */
    virtual HRESULT ReportProgress(ULONG status, LPCWSTR text) = 0;
    /** Data can be read (BSCF_* flags); progress and maximum in bytes. */
    virtual HRESULT ReportData(DWORD flags, ULONG progress, ULONG progressMax) = 0;
    /** The request ended with result. */
    virtual HRESULT ReportResult(HRESULT result, DWORD error, LPCWSTR text) = 0;

protected:
    ~IInternetProtocolSink() = default;
};

/** Start and stop of one request's protocol object. */
struct IInternetProtocolRoot : IUnknown
{
    /** Starts the request of url; INET_E_DEFAULT_ACTION leaves it to the session's own handling. */
    virtual HRESULT Start(
        LPCWSTR url, IInternetProtocolSink* sink, IInternetBindInfo* bindInfo, DWORD flags, std::uintptr_t reserved)
        = 0;
    /** Goes on with data handed to the sink's Switch. */
    virtual HRESULT Continue(PROTOCOLDATA* data) = 0;
    /** Abandons the request with reason. */
    virtual HRESULT Abort(HRESULT reason, DWORD options) = 0;
    /** The session is done with the object. */
    virtual HRESULT Terminate(DWORD options) = 0;
    virtual HRESULT Suspend() = 0;
    virtual HRESULT Resume() = 0;

protected:
    ~IInternetProtocolRoot() = default;
};

/** A request's protocol object: its body is read from it. */
struct IInternetProtocol : IInternetProtocolRoot
{
    /** Up to size bytes of the body; S_FALSE at its end. */
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT LockRequest(DWORD options) = 0;
    virtual HRESULT UnlockRequest() = 0;

protected:
    ~IInternetProtocol() = default;
};

/** URL rules of a protocol's scheme; INET_E_DEFAULT_ACTION leaves an answer to the session. */
struct IInternetProtocolInfo : IUnknown
{
    /** The part of url that action names into result (size characters). */
    virtual HRESULT ParseUrl(
        LPCWSTR url, PARSEACTION action, DWORD flags, LPWSTR result, DWORD size, DWORD* resultLength, DWORD reserved)
        = 0;
    virtual HRESULT CombineUrl(LPCWSTR baseUrl, LPCWSTR relativeUrl, DWORD flags, LPWSTR result, DWORD size,
        DWORD* resultLength, DWORD reserved)
        = 0;
    virtual HRESULT CompareUrl(LPCWSTR url1, LPCWSTR url2, DWORD flags) = 0;
    virtual HRESULT QueryInfo(
        LPCWSTR url, QUERYOPTION option, DWORD flags, LPVOID buffer, DWORD size, DWORD* resultSize, DWORD reserved)
        = 0;

protected:
    ~IInternetProtocolInfo() = default;
};
