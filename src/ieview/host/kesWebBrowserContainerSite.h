// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include "webcontrol/ComObject.h"
#include "webcontrol/IServiceProvider.h"
#include "webcontrol/UrlMonSecurity.h"

/**
 * The site of a browser host's WebBrowser control: it offers a security manager that puts every
 * URL, the custom schemes' included, in the Trusted sites zone and leaves all else to the control.
 */
class kesWebBrowserContainerSite
    : public ComObject<kesWebBrowserContainerSite, IServiceProvider, IInternetSecurityManager>
{
public:
    IUnknown* interfaceFor(REFIID riid);

    HRESULT QueryService(REFGUID service, REFIID riid, void** object) override;

    HRESULT SetSecuritySite(IInternetSecurityMgrSite* site) override;
    HRESULT GetSecuritySite(IInternetSecurityMgrSite** site) override;
    HRESULT MapUrlToZone(LPCWSTR url, DWORD* zone, DWORD flags) override;
    HRESULT GetSecurityId(LPCWSTR url, BYTE* securityId, DWORD* size, std::uintptr_t reserved) override;
    HRESULT ProcessUrlAction(LPCWSTR url, DWORD action, BYTE* policy, DWORD policySize, BYTE* context,
        DWORD contextSize, DWORD flags, DWORD reserved) override;
    HRESULT QueryCustomPolicy(LPCWSTR url, REFGUID key, BYTE** policy, DWORD* policySize, BYTE* context,
        DWORD contextSize, DWORD reserved) override;
    HRESULT SetZoneMapping(DWORD zone, LPCWSTR pattern, DWORD flags) override;
    HRESULT GetZoneMappings(DWORD zone, IEnumString** mappings, DWORD flags) override;
};
