// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/GlobalMemory.h"
#include "webcontrol/IStream.h"

// What a request carries into a protocol: the bind information with its verb and data, and the
// HTTP negotiation through which a protocol hands request and response headers over.

constexpr IID IID_IInternetBindInfo = {0x79EAC9E1, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID IID_IHttpNegotiate = {0x79EAC9D2, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
constexpr IID IID_IHttpNegotiate2 = {0x4F9F9FCB, 0xE0F4, 0x48EB, {0xB7, 0xAB, 0xFA, 0x2E, 0xA9, 0x36, 0x5C, 0xB4}};

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_ISTREAM = 4;

constexpr DWORD BINDVERB_GET = 0;
constexpr DWORD BINDVERB_POST = 1;
constexpr DWORD BINDVERB_PUT = 2;
constexpr DWORD BINDVERB_CUSTOM = 3;

/** A storage medium: a memory block or a stream, released through ReleaseStgMedium. */
struct STGMEDIUM
{
    DWORD tymed;
    union
    {
        HGLOBAL hGlobal;
        IStream* pstm;
    };
    IUnknown* pUnkForRelease;
};

/** How a request binds: its verb and, for a POST, its data of cbstgmedData bytes. */
struct BINDINFO
{
    ULONG cbSize;
    LPWSTR szExtraInfo;
    STGMEDIUM stgmedData;
    DWORD grfBindInfoF;
    DWORD dwBindVerb;
    LPWSTR szCustomVerb;
    DWORD cbstgmedData;
    DWORD dwOptions;
    DWORD dwOptionsFlags;
    DWORD dwCodePage;
    IID iid;
    IUnknown* pUnk;
    DWORD dwReserved;
};

/** Frees the medium's block or releases its stream, and empties it. */
WEBCONTROL_EXPORT void ReleaseStgMedium(STGMEDIUM* medium);
/** Releases what a filled bind info owns (its data and texts, allocated with CoTaskMemAlloc). */
WEBCONTROL_EXPORT void ReleaseBindInfo(BINDINFO* info);

/** The request's bind information, asked by a protocol while it starts. */
struct IInternetBindInfo : IUnknown
{
    /** Fills flags and info (info->cbSize set by the caller); the caller releases it. */
    virtual HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* info) = 0;
    /** Texts of a kind (accepted types, user agent ...); allocated with CoTaskMemAlloc. */
    virtual HRESULT GetBindString(ULONG kind, LPWSTR* strings, ULONG count, ULONG* fetched) = 0;

protected:
    ~IInternetBindInfo() = default;
};

/** The exchange of HTTP header texts between a protocol and the one it reports to. */
struct IHttpNegotiate : IUnknown
{
    /** The request is about to go with these headers; may add headers (CoTaskMemAlloc). */
    virtual HRESULT BeginningTransaction(LPCWSTR url, LPCWSTR headers, DWORD reserved, LPWSTR* additionalHeaders) = 0;
    /** The response arrived with code and header text. */
    virtual HRESULT OnResponse(
        DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR requestHeaders, LPWSTR* additionalRequestHeaders)
        = 0;

protected:
    ~IHttpNegotiate() = default;
};

/** HTTP negotiation with the security id of the request's root document. */
struct IHttpNegotiate2 : IHttpNegotiate
{
    /** The security id of the root document into securityId (size bytes at most). */
    virtual HRESULT GetRootSecurityId(std::uint8_t* securityId, DWORD* size, std::uintptr_t reserved) = 0;

protected:
    ~IHttpNegotiate2() = default;
};
