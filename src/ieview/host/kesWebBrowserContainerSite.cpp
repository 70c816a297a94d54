// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#include "ieview/host/kesWebBrowserContainerSite.h"

IUnknown* kesWebBrowserContainerSite::interfaceFor(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IServiceProvider) {
        return static_cast<IServiceProvider*>(this);
    }
    if (riid == IID_IInternetSecurityManager) {
        return static_cast<IInternetSecurityManager*>(this);
    }
    return nullptr;
}

HRESULT kesWebBrowserContainerSite::QueryService(REFGUID service, REFIID riid, void** object)
{
    if (service == SID_SInternetSecurityManager) {
        return QueryInterface(riid, object);
    }
    if (object) {
        *object = nullptr;
    }
    return E_NOINTERFACE;
}

HRESULT kesWebBrowserContainerSite::SetSecuritySite(IInternetSecurityMgrSite* /*site*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::GetSecuritySite(IInternetSecurityMgrSite** /*site*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::MapUrlToZone(LPCWSTR /*url*/, DWORD* zone, DWORD /*flags*/)
{
    if (!zone) {
        return E_POINTER;
    }
    // The local UI, the service and the pages it links to all get the trust that scripts need.
    *zone = URLZONE_TRUSTED;
    return S_OK;
}

HRESULT kesWebBrowserContainerSite::GetSecurityId(
    LPCWSTR /*url*/, BYTE* /*securityId*/, DWORD* /*size*/, std::uintptr_t /*reserved*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::ProcessUrlAction(LPCWSTR /*url*/, DWORD /*action*/, BYTE* /*policy*/,
    DWORD /*policySize*/, BYTE* /*context*/, DWORD /*contextSize*/, DWORD /*flags*/, DWORD /*reserved*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::QueryCustomPolicy(LPCWSTR /*url*/, REFGUID /*key*/, BYTE** /*policy*/,
    DWORD* /*policySize*/, BYTE* /*context*/, DWORD /*contextSize*/, DWORD /*reserved*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::SetZoneMapping(DWORD /*zone*/, LPCWSTR /*pattern*/, DWORD /*flags*/)
{
    return INET_E_DEFAULT_ACTION;
}

HRESULT kesWebBrowserContainerSite::GetZoneMappings(DWORD /*zone*/, IEnumString** /*mappings*/, DWORD /*flags*/)
{
    return INET_E_DEFAULT_ACTION;
}
