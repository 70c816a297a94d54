// Copyright (C) 2026 Brenmark Ltd.
// SPDX-License-Identifier: LicenseRef-Brenmark-Proprietary
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "webcontrol/UrlMonSession.h"

/**
 * The process's one internet session: the class factories registered per scheme and the session
 * options. It lives as long as the process and keeps a reference to each registered factory.
 */
class WEBCONTROL_EXPORT InternetSession final : public IInternetSession
{
public:
    /** How requests reach the network: an INTERNET_OPEN_TYPE_* and, for a proxy, its "host:port". */
    struct Proxy
    {
        DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
        std::string server;
    };

    static InternetSession& instance();

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT RegisterNameSpace(IClassFactory* factory, REFCLSID clsid, LPCWSTR scheme, ULONG patternCount,
        const LPCWSTR* patterns, DWORD reserved) override;
    HRESULT UnregisterNameSpace(IClassFactory* factory, LPCWSTR scheme) override;

    /** The factory registered last for scheme (letter case ignored) with a new reference, or null. */
    IClassFactory* nameSpaceFactory(const std::wstring& scheme);

    std::string userAgent() const;
    void setUserAgent(const std::string& userAgent);
    Proxy proxy() const;
    void setProxy(const Proxy& proxy);

private:
    InternetSession();
    ~InternetSession();

    mutable std::mutex m_mutex;
    std::map<std::wstring, std::vector<IClassFactory*>> m_nameSpaces;
    std::string m_userAgent;
    Proxy m_proxy;
};
