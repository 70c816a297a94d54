// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <cstdint>

#include "webcontrol/IUnknown.h"

using BYTE = std::uint8_t;

constexpr IID IID_IInternetSecurityManager
    = {0x79EAC9EE, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
/** The security manager is asked for as a service under its own interface id. */
constexpr GUID SID_SInternetSecurityManager = IID_IInternetSecurityManager;

/** The security zones of URLs, from the most to the least trusted. */
enum URLZONE : DWORD
{
    URLZONE_LOCAL_MACHINE = 0,
    URLZONE_INTRANET = 1,
    URLZONE_TRUSTED = 2,
    URLZONE_INTERNET = 3,
    URLZONE_UNTRUSTED = 4,
};

/** The site that a security manager may ask for its window; not offered here, so opaque. */
struct IInternetSecurityMgrSite;
/** A list of texts handed out by zone mappings; not offered here, so opaque. */
struct IEnumString;

/**
 * Decides the zone of a URL and what pages of it may do. A host offers its own through its
 * service provider; whatever it answers with INET_E_DEFAULT_ACTION is left to the control's own.
 */
struct IInternetSecurityManager : IUnknown
{
    virtual HRESULT SetSecuritySite(IInternetSecurityMgrSite* site) = 0;
    virtual HRESULT GetSecuritySite(IInternetSecurityMgrSite** site) = 0;
    /** The zone of url. */
    virtual HRESULT MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) = 0;
    virtual HRESULT GetSecurityId(LPCWSTR url, BYTE* securityId, DWORD* size, std::uintptr_t reserved) = 0;
    /** Whether a page of url may take action, as a policy written into policy. */
    virtual HRESULT ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
        DWORD contextSize, DWORD flags, DWORD reserved)
        = 0;
    virtual HRESULT QueryCustomPolicy(
        LPCWSTR url, REFGUID key, BYTE** policy, DWORD* policySize, BYTE* context, DWORD contextSize, DWORD reserved)
        = 0;
    virtual HRESULT SetZoneMapping(DWORD zone, LPCWSTR pattern, DWORD flags) = 0;
    virtual HRESULT GetZoneMappings(DWORD zone, IEnumString** mappings, DWORD flags) = 0;

protected:
    ~IInternetSecurityManager() = default;
};
